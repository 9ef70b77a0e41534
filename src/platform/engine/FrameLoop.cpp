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
    // While work outside is under way: the clocks when the wait began or an answer last arrived.
    bool waiting = false;
    Clock::time_point wallAnchor;
    double gameAnchor = 0;
    double gameClock = 0;
    // Real-time pacing: when the current frame is due to end.
    bool scheduled = false;
    Clock::time_point deadline;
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
        const double gameBefore = gameClock;
        world_->Step(delta);
        gameClock += delta;
        ++frames;
        if (options_.pacing == Pacing::RealTime) {
            // Frames keep to a schedule, one every frameLength: a sleep always wakes a little late,
            // and counting each frame from its own start would let that lateness add up to a frame
            // rate below the target. A frame that ran past the next one's time starts the schedule
            // afresh instead of rushing the frames after it.
            const auto length =
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameLength));
            deadline = (scheduled ? deadline : frameStart) + length;
            scheduled = true;
            const Clock::time_point now = Clock::now();
            if (now > deadline + length) {
                deadline = now;
            }
            std::this_thread::sleep_until(deadline);
        } else if (options_.waitingOnOutside && options_.waitingOnOutside()) {
            if (!waiting) {
                waiting = true;
                wallAnchor = frameStart;
                gameAnchor = gameBefore;
            }
            const Clock::time_point now = Clock::now();
            const double lead =
                (gameClock - gameAnchor) - std::chrono::duration<double>(now - wallAnchor).count();
            const double over = lead - options_.maxLeadSeconds;
            // Only the time in which nothing arrives is kept to the wall clock, which is all that
            // timeouts and retries need; an answer ends the wait at once.
            if (over > 0 &&
                world_->mainThreadQueue().WaitForNextPost(
                    now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(over)))) {
                wallAnchor = Clock::now();
                gameAnchor = gameClock;
            }
        } else {
            waiting = false;
        }
    }
    return frames;
}

}  // namespace platform
