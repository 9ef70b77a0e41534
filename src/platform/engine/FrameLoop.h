#pragma once

#include <cstdint>
#include <functional>

namespace platform {

class World;

enum class Pacing {
    // A virtual clock: every frame lasts 1/target seconds of game time, run as fast as the machine can.
    Virtual,
    // Wall-clock frames, slept to the target frame rate.
    RealTime,
};

// Drives a world frame after frame until it asks to quit, the frame budget is spent or the platform
// pump says stop.
class FrameLoop {
  public:
    // A quarter of a second: far below any network timeout, and a few frames of work ahead of a
    // loopback answer.
    static constexpr double kDefaultMaxLeadSeconds = 0.25;

    struct Options {
        Pacing pacing = Pacing::Virtual;
        // 0: no limit.
        int64_t maxFrames = 0;
        // Called before each frame to collect window and lifecycle events; false stops the loop.
        std::function<bool()> pump;
        // Checked before each frame, for stop requests from outside the game (signals).
        std::function<bool()> stopRequested;
        // True while the world waits on work outside it (network answers). A virtual clock then keeps
        // game time at most `maxLeadSeconds` ahead of the wall clock, counted from when the wait began
        // or an answer last arrived, so game-time waits and wall-clock timeouts keep step instead of
        // the game racing through its retries and stall guards; a fast answer costs no wait at all.
        std::function<bool()> waitingOnOutside;
        double maxLeadSeconds = kDefaultMaxLeadSeconds;
    };

    FrameLoop(World& world, Options options) : world_(&world), options_(std::move(options)) {}

    // Returns the number of frames run.
    int64_t Run();

  private:
    World* world_;
    Options options_;
};

}  // namespace platform
