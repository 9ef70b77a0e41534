#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

#include "platform/log/Log.h"

namespace platform {

// The one hand-over point from adapter worker threads to the main thread. Workers post at any time;
// the frame loop collects what has arrived when a frame begins and delivers that batch later in the
// same frame. A request made during a frame therefore never has its answer delivered in that frame,
// however fast the answer comes: it was not there when the frame collected.
class MainThreadQueue {
  public:
    using Task = std::function<void()>;

    void Post(Task task) {
        {
            std::lock_guard lock(mutex_);
            posted_.push_back(std::move(task));
            ++posts_;
        }
        postedSignal_.notify_all();
    }

    // Blocks until a task is posted after the call began, or until the deadline; true when one was.
    // Tasks posted before (the main thread's own, for the next frame) do not end the wait, so a frame
    // loop that waits on workers stops waiting only when a worker answers.
    bool WaitForNextPost(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(mutex_);
        const uint64_t before = posts_;
        return postedSignal_.wait_until(lock, deadline, [this, before] { return posts_ != before; });
    }

    // Frame loop, first thing in a frame: what has been posted so far is this frame's batch.
    void Collect() {
        std::lock_guard lock(mutex_);
        for (auto& task : posted_) {
            collected_.push_back(std::move(task));
        }
        posted_.clear();
    }

    // Frame loop: runs the collected batch in arrival order. Tasks posted meanwhile wait for the next
    // frame, so a completion that posts another cannot starve the frame.
    void DeliverCollected() {
        std::deque<Task> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(collected_);
        }
        for (auto& task : batch) {
            // One failing completion must not take the rest of the batch with it.
            try {
                task();
            } catch (const std::exception& error) {
                log::Error("main thread task failed: {}", error.what());
            }
        }
    }

    // Collects and delivers at once, for loops and tests that pump the queue by hand.
    void Drain() {
        Collect();
        DeliverCollected();
    }

    bool Empty() const {
        std::lock_guard lock(mutex_);
        return posted_.empty() && collected_.empty();
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable postedSignal_;
    std::deque<Task> posted_;
    std::deque<Task> collected_;
    uint64_t posts_ = 0;
};

}  // namespace platform
