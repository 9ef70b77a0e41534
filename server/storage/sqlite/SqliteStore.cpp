/*
 * Opens the SQLite file, migrates its schema, merges split files into it and hands the database to
 * a transaction runner, which then takes each unit of work. Failures in Open come back as a Result
 * error where they are a DatabaseError or a failed merge.
 */
#include "server/storage/sqlite/SqliteStore.h"

#include "server/storage/DatabaseError.h"
#include "server/storage/sqlite/SplitFiles.h"
#include "server/storage/sqlite/SqliteSchema.h"
#include "server/storage/sqlite/SqliteSession.h"

namespace server {

platform::Result<std::unique_ptr<Store>> SqliteStore::Open(const StoreOptions& options) {
    std::error_code ignored;
    if (options.sqliteFile.has_parent_path()) {
        std::filesystem::create_directories(options.sqliteFile.parent_path(), ignored);
    }
    try {
        // Automatic checkpoints are off because the runner keeps the log short itself. Migration
        // and merge come before the runner exists, since its constructor starts threads that share
        // this connection.
        auto database =
            std::make_unique<Database>(options.sqliteFile, options.busyTimeout, options.durability,
                                       /*autoCheckpoint=*/false);
        MigrateSchema(*database);
        if (auto merged = SplitFiles::MergeInto(*database); !merged) {
            return merged.error();
        }
        return std::unique_ptr<Store>(
            new SqliteStore(options.sqliteFile, std::make_unique<TransactionRunner>(std::move(database))));
    } catch (const DatabaseError& error) {
        return platform::Error{error.what()};
    }
}

Store::Outcome SqliteStore::Run(const Work& work, std::chrono::milliseconds queueTimeout, Undo undo) {
    return runner_->Run(
        [&work](Database& database) {
            // The session lives for this call alone, so work must not keep a reference to it.
            SqliteSession session(database);
            work(session);
        },
        queueTimeout, undo);
}

std::string SqliteStore::Describe() const {
    return "SQLite file " + file_.string();
}

}  // namespace server
