/*
 * Works through a queue of button paths, trying the front one each frame until it is pressed or
 * its patience runs out.
 */
#include "devtools/ScriptedPresses.h"

#include <utility>
#include <vector>

#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace devtools {

ScriptedPresses::ScriptedPresses(platform::World& world, std::vector<std::string> paths,
                                 double patienceSeconds)
    : world_(&world), taps_(world), pending_(paths.begin(), paths.end()), patienceSeconds_(patienceSeconds) {}

void ScriptedPresses::Input(platform::World& /*world*/) {
    if (pending_.empty()) {
        return;
    }
    const double now = world_->time().realtimeAsDouble();
    // Patience is counted from the first frame that tries this path, so time spent on earlier
    // presses does not shorten it.
    if (waitingSince_ < 0) {
        waitingSince_ = now;
    }
    // A reference into the queue: it has to be logged before pop_front destroys the string.
    const std::string& path = pending_.front();
    if (taps_.Press(path) == ButtonTaps::Outcome::Pressed) {
        platform::log::Info("Scripted input pressed {}", path);
        pending_.pop_front();
        waitingSince_ = -1;
        return;
    }
    if (now - waitingSince_ > patienceSeconds_) {
        platform::log::Error("Scripted input gave up pressing {} after {} s: {}", path, patienceSeconds_,
                             taps_.lastReason());
        pending_.pop_front();
        waitingSince_ = -1;
    }
}

}  // namespace devtools
