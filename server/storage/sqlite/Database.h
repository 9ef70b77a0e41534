#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/storage/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

// One SQLite connection with its prepared statements. Not thread-safe: the transaction runner's
// thread is the only one that touches it once the server is up. Failures throw DatabaseError with
// SQLite's message and the statement.
class Database {
  public:
    // Opens or creates the file (its folder must exist) in WAL mode. Checkpoints are left to
    // WalCheckpointer unless `autoCheckpoint`, so that no commit waits for one.
    Database(const std::filesystem::path& file, std::chrono::milliseconds busyTimeout,
             Durability durability = Durability::PowerLoss, bool autoCheckpoint = true);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs SQL without parameters (schema, pragmas, transaction control), every statement in it.
    void Execute(std::string_view sql);

    // The prepared statement for this text, prepared on first use and kept for the connection's life.
    // SQLite runs one write transaction at a time and has no row locks: a read that asks for them
    // (FOR UPDATE at its end) runs as a plain read.
    sqlite3_stmt* Prepared(std::string_view sql);
    // The same for text that lives as long as the program (a string literal), looked up by its
    // address: the busiest statements are literals, and hashing their text cost more than running
    // some of them.
    sqlite3_stmt* PreparedLiteral(const char* sql);

    // Commits stop syncing the write-ahead log themselves (PowerLoss only; otherwise nothing
    // changes): the caller promises to call SyncLog() after a commit and before anyone relies on it.
    // One sync then covers every commit made since the last, and the next batch can run during it.
    void DeferLogSyncs();
    // Brings every commit made so far to the disk when syncs are deferred; otherwise returns at once.
    // Safe from any thread, alongside the connection's own use. Returns only once every sync begun
    // before it has ended too, and throws if any of them failed: the kernel reports a failed
    // write-back to one sync only, and the log's later frames are worthless without the lost ones.
    // After a failure every later sync throws as well.
    void SyncLog();
    // Whether SyncLog has anything to do: syncs are deferred to it.
    bool SyncsDeferred() const { return logFd_ >= 0; }
    // Syncs are numbered as they begin: how many have begun, and the highest number of one that
    // has finished (every commit before that one began is on the disk). For tests and measurements.
    uint64_t LogSyncsBegun() const { return syncsBegun_; }
    uint64_t LogSyncedThrough() const { return syncedThrough_; }

    // Frames in the write-ahead log after this connection's last commit (0 until the first, and
    // always 0 when SQLite checkpoints by itself).
    int LogFrames() const { return logFrames_; }
    // Copies the write-ahead log into the database file as far as other readers allow and syncs the
    // file, on this connection; when all of it was copied the next write transaction starts the log
    // from its beginning. False when another checkpoint was running (nothing done); failures throw.
    bool Checkpoint();

    // False once SQLite has rolled the open transaction back by itself (it does so on some errors:
    // a full disk, an I/O error, no memory), or when none is open.
    bool InTransaction() const;

    // Row ids remembered by a lookup's key (a player's id text, a card's name...), so that a lookup
    // made on every call can go straight to the row instead of through an index. Only hints: the
    // lookup reads the row by the id together with the key's own columns, and goes through the
    // index when the row is gone or no longer matches (a rolled-back insert, a card dealt anew).
    std::optional<int64_t> RowHint(std::string_view key) const;
    void RememberRow(std::string_view key, int64_t rowId);

    // Lets the connection attach up to `files` databases at once, as far as this SQLite allows;
    // how many it allows now.
    int AllowAttached(int files);

    int64_t LastInsertId() const;
    int Changes() const;
    // Rows changed by every statement so far on this connection.
    int64_t TotalChanges() const;
    std::string Message() const;

    const std::filesystem::path& File() const { return file_; }

  private:
    struct Close {
        void operator()(sqlite3* database) const;
    };
    struct Finalize {
        void operator()(sqlite3_stmt* statement) const;
    };

    std::filesystem::path file_;
    Durability durability_;
    std::unique_ptr<sqlite3, Close> connection_;
    // The write-ahead log, open while its syncs are deferred; -1 otherwise.
    int logFd_ = -1;
    int logFrames_ = 0;
    std::atomic<uint64_t> syncsBegun_{0};
    std::atomic<uint64_t> syncedThrough_{0};
    // The syncs in flight, by number, and whether one has ever failed.
    std::mutex syncMutex_;
    std::condition_variable syncEnded_;
    std::set<uint64_t> syncsInFlight_;
    std::string syncFailure_;
    // Finalized before the connection closes (declared after it).
    // Looked up by the text without copying it (a statement runs many times per call).
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, std::unique_ptr<sqlite3_stmt, Finalize>, TextHash, std::equal_to<>>
        statements_;
    std::unordered_map<const char*, sqlite3_stmt*> literalStatements_;
    std::unordered_map<std::string, int64_t, TextHash, std::equal_to<>> rowHints_;
};

}  // namespace server
