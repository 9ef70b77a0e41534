/*
 * Checks how WalDatabaseFile::CreateIfMissing behaves for a missing database, an existing file and
 * a missing parent folder. Each test works in its own TemporaryFolder and asserts Ok() before
 * building paths, because an empty folder path would turn them into names relative to the working
 * directory. The journal mode is read back over a separate read-only SQLite connection, so the
 * test sees what is stored in the file, not just the returned status.
 */
#include "platform/storage/WalDatabaseFile.h"

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/storage/TemporaryFolder.h"

namespace platform {
namespace {

using storage_test::TemporaryFolder;

std::string JournalMode(const std::filesystem::path& file) {
    sqlite3* database = nullptr;
    std::string mode;
    if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            database, "PRAGMA journal_mode",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0] != nullptr ? values[0] : "";
                // A non-zero result would make sqlite3_exec stop with SQLITE_ABORT.
                return 0;
            },
            &mode, nullptr);
    }
    // Closed outside the if because SQLite usually hands back a handle even when opening fails;
    // closing null does nothing.
    sqlite3_close(database);
    return mode;
}

TEST(WalDatabaseFile, MakesAnEmptyWalFileAndItsLogInPlaceOfAnyHalfMadeOne) {
    TemporaryFolder folder;
    ASSERT_TRUE(folder.Ok());
    const auto file = folder / "data.sqlite3";
    // What a run stopped half-way leaves: a temporary file with a log beside it.
    std::ofstream(folder / "data.sqlite3.new") << "not a database";
    std::ofstream(folder / "data.sqlite3.new-wal") << "junk";
    std::ofstream(folder / "data.sqlite3-wal") << "a log whose database never made it";

    ASSERT_TRUE(WalDatabaseFile::CreateIfMissing(file));
    for (const char* left :
         {"data.sqlite3.new", "data.sqlite3.new-wal", "data.sqlite3.new-shm", "data.sqlite3-journal"}) {
        EXPECT_FALSE(std::filesystem::exists(folder / left)) << left;
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "data.sqlite3-wal"));
    EXPECT_EQ(JournalMode(file), "wal");
}

TEST(WalDatabaseFile, LeavesAnExistingFileAlone) {
    TemporaryFolder folder;
    ASSERT_TRUE(folder.Ok());
    const auto file = folder / "kept";
    // This is not a SQLite database, so success below means that existence alone is enough and the
    // content is not judged.
    std::ofstream(file) << "whatever is there";
    ASSERT_TRUE(WalDatabaseFile::CreateIfMissing(file));
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "whatever is there");
}

TEST(WalDatabaseFile, AFolderThatIsNotThereIsAnErrorNamingTheFile) {
    TemporaryFolder folder;
    ASSERT_TRUE(folder.Ok());
    const auto file = folder / "missing" / "data.sqlite3";
    const Status made = WalDatabaseFile::CreateIfMissing(file);
    ASSERT_FALSE(made);
    EXPECT_NE(made.error().message.find("data.sqlite3"), std::string::npos) << made.error().message;
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

}  // namespace
}  // namespace platform
