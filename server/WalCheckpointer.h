#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace server {

// Copies the write-ahead log back into the database file on a connection and thread of its own, at
// a fixed interval. Left to the writer, a checkpoint (with its syncs of the database file) would run
// inside whichever commit crossed the log's size limit and stall every call of that batch. Passive
// checkpoints never block the writer; a failed one is logged and tried again next time. Under steady
// load the writer always has a transaction newer than the last checkpoint, so the log only restarts
// from its beginning when the writer copies the rest itself (TransactionRunner does, now and then);
// this thread keeps that rest small.
class WalCheckpointer {
  public:
    WalCheckpointer(const std::filesystem::path& file, std::chrono::milliseconds interval);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  private:
    void Loop(std::filesystem::path file);

    std::chrono::milliseconds interval_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace server
