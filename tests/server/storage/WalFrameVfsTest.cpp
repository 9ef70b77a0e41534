#include <sqlite3.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "server/ServerTestSupport.h"
#include "server/storage/Database.h"
#include "server/storage/Query.h"

namespace server::testing {
namespace {

// Reads the file on a connection of the system's own file layer.
std::string ReadBack(const std::filesystem::path& file, const char* sql) {
    sqlite3* connection = nullptr;
    std::string result;
    if (sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            connection, sql,
            [](void* out, int columns, char** values, char**) {
                for (int i = 0; i < columns; ++i) {
                    *static_cast<std::string*>(out) += values[i] != nullptr ? values[i] : "NULL";
                    *static_cast<std::string*>(out) += ' ';
                }
                return 0;
            },
            &result, nullptr);
    }
    sqlite3_close_v2(connection);
    return result;
}

// A transaction larger than the page cache spills pages into the log before its commit and rewrites
// frames it has already written there, reading them back to sum up the log again: every frame's
// header must be in place by then, and everything must read back the same on another connection.
TEST(WalFrameVfsTest, ALogWrittenInJoinedFramesReadsBackWhole) {
    TemporaryFolder folder;
    const auto file = folder.path() / "frames.db";
    int64_t expected = 0;
    {
        Database database(file, std::chrono::seconds(1), Durability::ProcessCrash, /*autoCheckpoint=*/false);
        database.Execute("PRAGMA cache_size = 8");
        database.Execute("CREATE TABLE rows (id INTEGER PRIMARY KEY, value INTEGER NOT NULL, pad BLOB)");
        database.Execute("BEGIN");
        for (int i = 0; i < 2000; ++i) {
            Query(database, "INSERT INTO rows (value, pad) VALUES (?1, zeroblob(200))", i).Run();
            expected += i;
        }
        for (int round = 0; round < 3; ++round) {
            database.Execute("UPDATE rows SET value = value + 1");
            expected += 2000;
        }
        database.Execute("COMMIT");
        // Read while the connection still holds the log.
        EXPECT_EQ(ReadBack(file, "SELECT SUM(value) FROM rows"), std::to_string(expected) + " ");
    }
    EXPECT_EQ(ReadBack(file, "PRAGMA integrity_check"), "ok ");
    EXPECT_EQ(ReadBack(file, "SELECT SUM(value), COUNT(*) FROM rows"), std::to_string(expected) + " 2000 ");
}

}  // namespace
}  // namespace server::testing
