#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <mutex>

#include "platform/log/Log.h"

namespace platform {

// The one hand-over point from adapter worker threads to the main thread. Workers post; the frame
// loop drains it once per frame, so a completion always runs on the main thread in a later frame.
class MainThreadQueue {
  public:
    using Task = std::function<void()>;

    void Post(Task task) {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }

    // Runs what was queued before the call; tasks posted while draining wait for the next drain,
    // so a completion that posts another cannot starve the frame.
    void Drain() {
        std::deque<Task> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(tasks_);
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

    bool Empty() const {
        std::lock_guard lock(mutex_);
        return tasks_.empty();
    }

  private:
    mutable std::mutex mutex_;
    std::deque<Task> tasks_;
};

}  // namespace platform
