#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/ButtonTaps.h"
#include "platform/engine/EngineSystem.h"

namespace platform {
class GameObject;
class World;
}  // namespace platform

namespace devtools {

// A small scripted input: presses buttons named by the paths of their screen objects, one after the
// other, each as soon as it shows and can be pressed. The press is a tap through the event system at
// the button's centre once the button has stopped moving (ButtonTaps), so it reaches the button only
// when nothing covers it, as a finger would. It
// survives scene loads (a path found again in the new scene is pressed there), and a press that waits
// longer than its patience is given up, logged, so that the script goes on.
//
// A path is "Root/Child/Leaf" of object names; a name also matches a clone made from a template of
// that name ("FBLoginPrompt" finds "FBLoginPrompt(Clone)").
class ScriptedPresses final : public platform::EngineSystem {
  public:
    static constexpr double kDefaultPatienceSeconds = 120;

    ScriptedPresses(platform::World& world, std::vector<std::string> paths,
                    double patienceSeconds = kDefaultPatienceSeconds);

    // Presses not yet made, the next one first.
    const std::deque<std::string>& pending() const { return pending_; }

    void Input(platform::World& world) override;

  private:
    platform::World* world_;
    ButtonTaps taps_;
    std::deque<std::string> pending_;
    double patienceSeconds_;
    // Real time at which the next press began to wait; negative while none waits.
    double waitingSince_ = -1;
};

}  // namespace devtools
