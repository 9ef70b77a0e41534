#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>

namespace server {

// Copies the write-ahead log back into the database file on a connection and thread of its own, at
// a fixed interval or at once when asked to hurry. Left to the writer, a checkpoint (with its syncs
// of the log and the database file) would run inside whichever commit crossed the log's size limit
// and stall every call of that batch. Passive checkpoints never block the writer; a failed one is
// logged and tried again next time.
class WalCheckpointer {
  public:
    WalCheckpointer(const std::filesystem::path& file, std::chrono::milliseconds interval);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Starts a pass now rather than at the end of the interval.
    void Hurry();
    // Passes begun and passes finished. A pass counts once it has begun, so that a caller can wait
    // for one that began after some moment: PassesFinished() > a PassesBegun() read then.
    uint64_t PassesBegun() const { return begun_; }
    uint64_t PassesFinished() const { return finished_; }

  private:
    void Loop(std::filesystem::path file);

    std::chrono::milliseconds interval_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool hurry_ = false;
    std::atomic<uint64_t> begun_{0};
    std::atomic<uint64_t> finished_{0};
    std::thread thread_;
};

}  // namespace server
