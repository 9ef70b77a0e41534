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

// A small scripted input: presses buttons named by the paths of their screen objects, and types
// texts, one step after the other, each as soon as it can be made. The press is a tap through the
// event system at the button's centre once the button has stopped moving (ButtonTaps), so it reaches
// the button only when nothing covers it, as a finger would. A text is typed as keys through the event
// system into the text input that has the focus, so it waits for one to have it (a press on the input
// gives it). It survives scene loads (a path found again in the new scene is pressed there), and a step
// that waits longer than its patience is given up, logged, so that the script goes on.
//
// A path is "Root/Child/Leaf" of object names; a name also matches a clone made from a template of
// that name ("FBLoginPrompt" finds "FBLoginPrompt(Clone)").
class ScriptedPresses final : public platform::EngineSystem {
  public:
    static constexpr double kDefaultPatienceSeconds = 120;

    struct Step {
        enum class Kind { Press, Type };
        Kind kind = Kind::Press;
        // The path to press, or the text to type.
        std::string value;
    };

    ScriptedPresses(platform::World& world, std::vector<Step> steps,
                    double patienceSeconds = kDefaultPatienceSeconds);
    // Presses only.
    ScriptedPresses(platform::World& world, const std::vector<std::string>& paths,
                    double patienceSeconds = kDefaultPatienceSeconds);

    // Steps not yet made, the next one first: a press as its path, a text as "type TEXT".
    std::deque<std::string> pending() const;

    void Input(platform::World& world) override;

  private:
    // Whether the step was made; `why` says what it waits for when not.
    bool Press(const std::string& path, std::string& why);
    bool Type(const std::string& text, std::string& why);

    platform::World* world_;
    ButtonTaps taps_;
    std::deque<Step> pending_;
    double patienceSeconds_;
    // Real time at which the next step began to wait; negative while none waits.
    double waitingSince_ = -1;
};

}  // namespace devtools
