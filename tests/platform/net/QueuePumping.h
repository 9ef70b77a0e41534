#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/core/MainThreadQueue.h"

namespace platform::net::testing {

constexpr std::chrono::milliseconds kWatchdog{std::chrono::seconds(10)};

// Plays the frame loop: drains the queue once per "frame" until done() holds. Gives up after the
// watchdog, so a completion that never comes fails the test instead of hanging it.
inline bool DrainUntil(MainThreadQueue& queue, const std::function<bool()>& done,
                       std::chrono::milliseconds watchdog = kWatchdog) {
    const auto deadline = std::chrono::steady_clock::now() + watchdog;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        queue.Drain();
        if (!done()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return true;
}

// Waits, without draining, until some worker has posted to the queue.
inline bool WaitUntilPosted(const MainThreadQueue& queue, std::chrono::milliseconds watchdog = kWatchdog) {
    const auto deadline = std::chrono::steady_clock::now() + watchdog;
    while (queue.Empty()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace platform::net::testing
