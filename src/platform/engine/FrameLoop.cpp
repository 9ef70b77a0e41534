#include "platform/engine/FrameLoop.h"

#include <chrono>
#include <thread>

#include "platform/engine/World.h"

namespace platform {

int64_t FrameLoop::Run() {
    using Clock = std::chrono::steady_clock;
    int64_t frames = 0;
    Clock::time_point last = Clock::now();
    bool first = true;
    while (options_.maxFrames <= 0 || frames < options_.maxFrames) {
        if (world_->quitRequested() || (options_.stopRequested && options_.stopRequested())) {
            break;
        }
        if (options_.pump && !options_.pump()) {
            break;
        }
        const double frameLength = 1.0 / world_->time().effectiveFrameRate();
        const Clock::time_point frameStart = Clock::now();
        double delta = frameLength;
        if (options_.pacing == Pacing::RealTime && !first) {
            delta = std::chrono::duration<double>(frameStart - last).count();
        }
        first = false;
        last = frameStart;
        if (world_->paused()) {
            // Nothing runs in the background; only the platform pump can bring the app back.
            if (!options_.pump) {
                break;
            }
            if (options_.pacing == Pacing::RealTime) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            continue;
        }
        world_->Step(delta);
        ++frames;
        const Clock::time_point frameEnd = frameStart + std::chrono::duration_cast<Clock::duration>(
                                                            std::chrono::duration<double>(frameLength));
        if (options_.pacing == Pacing::RealTime) {
            std::this_thread::sleep_until(frameEnd);
        } else if (options_.waitingOnOutside && options_.waitingOnOutside()) {
            // The frame ends early once an answer arrives: only the time in which nothing arrives is
            // kept to the wall clock, which is all that timeouts and retries need.
            world_->mainThreadQueue().WaitForNextPost(frameEnd);
        }
    }
    return frames;
}

}  // namespace platform
