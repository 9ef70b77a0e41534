/*
 * Commits rows on a connection whose automatic checkpoint is off and polls the size of the
 * database file, so its growth shows the checkpointer at work beside an open writer.
 */
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "server/ServerTestSupport.h"
#include "server/storage/sqlite/Database.h"
#include "server/storage/sqlite/WalCheckpointer.h"

namespace server::testing {
namespace {

// What is committed reaches the database file without the writer copying it.
TEST(WalCheckpointerTest, CopiesCommitsIntoTheDatabaseFile) {
    TemporaryFolder folder;
    const auto file = folder.path() / "copied.db";
    Database database(file, std::chrono::milliseconds(1000), Durability::ProcessCrash,
                      /*autoCheckpoint=*/false);
    database.Execute("CREATE TABLE pages (content BLOB NOT NULL)");
    // Measured before the checkpointer starts, so none of its copying is in the baseline.
    const auto before = std::filesystem::file_size(file);
    WalCheckpointer checkpointer(file, std::chrono::milliseconds(10));
    for (int i = 0; i < 20; ++i) {
        database.Execute("INSERT INTO pages (content) VALUES (zeroblob(3000))");
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Twenty blobs of 3000 bytes mean more than 60000 bytes of growth. The deadline turns a
    // missing copy into a failed expectation below instead of an endless loop.
    while (std::filesystem::file_size(file) <= before + 20 * 3000 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GT(std::filesystem::file_size(file), before + 20 * 3000);
}

}  // namespace
}  // namespace server::testing
