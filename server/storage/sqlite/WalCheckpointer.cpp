/*
 * Runs a loop on its own thread that sleeps until the interval ends or Hurry wakes it, then makes
 * one passive checkpoint. The mutex guards the two flags and is released during the checkpoint, so
 * Hurry never waits for disk work. The pass counters are atomic and can be read without it.
 */
#include "server/storage/sqlite/WalCheckpointer.h"

#include <pthread.h>
#include <sqlite3.h>

#include "platform/log/Log.h"

namespace server {

WalCheckpointer::WalCheckpointer(const std::filesystem::path& file, std::chrono::milliseconds interval)
    : interval_(interval) {
    // The path is captured by copy because the caller's reference may end before the thread reads
    // it.
    thread_ = std::thread([this, file] {
        pthread_setname_np(pthread_self(), "wal-checkpoint");
        Loop(file);
    });
}

void WalCheckpointer::Hurry() {
    {
        std::lock_guard lock(mutex_);
        // Set during a pass, the flag survives it and makes the next wait return at once, so
        // another full pass follows.
        hurry_ = true;
    }
    wake_.notify_one();
}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void WalCheckpointer::Loop(std::filesystem::path file) {
    sqlite3* connection = nullptr;
    if (sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        platform::log::Error(
            "server - the checkpoint connection to {} failed: {}; the log grows until restart", file.string(),
            connection != nullptr ? sqlite3_errmsg(connection) : "no memory");
        // SQLite may hand back a handle even when opening fails, and it must still be closed; null
        // is accepted.
        sqlite3_close_v2(connection);
        return;
    }
    sqlite3_busy_timeout(connection, 1000);
    // A connection learns that the database is in WAL mode only when it first reads it; until then
    // a checkpoint does nothing and says so with -1 frames.
    char* failure = nullptr;
    if (sqlite3_exec(connection, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &failure) !=
        SQLITE_OK) {
        platform::log::Warning("server - the checkpoint connection cannot read {}: {}", file.string(),
                               failure != nullptr ? failure : sqlite3_errmsg(connection));
    }
    sqlite3_free(failure);
    bool warnedNotWal = false;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, interval_, [&] { return stopping_ || hurry_; });
        if (stopping_) {
            break;
        }
        hurry_ = false;
        // With pass 5 running, begun_ is 5 and finished_ is 4; a caller that reads 5 now waits for
        // finished_ to reach 6, a pass begun later.
        ++begun_;
        lock.unlock();
        int logFrames = 0;
        int copiedFrames = 0;
        const int result = sqlite3_wal_checkpoint_v2(connection, nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                                     &logFrames, &copiedFrames);
        if (result != SQLITE_OK && result != SQLITE_BUSY) {
            platform::log::Warning("server - checkpoint of {} failed: {}", file.string(),
                                   sqlite3_errmsg(connection));
        } else if (result == SQLITE_OK && logFrames < 0 && !warnedNotWal) {
            platform::log::Warning("server - {} is not in WAL mode; the checkpoint thread has nothing to do",
                                   file.string());
            warnedNotWal = true;
        }
        // Failed passes count too, so a caller waiting on the counter is not held up by an error.
        ++finished_;
        lock.lock();
    }
    lock.unlock();
    sqlite3_close_v2(connection);
}

}  // namespace server
