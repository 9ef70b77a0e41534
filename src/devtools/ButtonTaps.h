#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/EngineObject.h"
#include "platform/engine/Math.h"

namespace platform {
class GameObject;
class World;
}  // namespace platform

namespace devtools {

// Taps buttons as a finger would, for the developer tools that play the game: a tap through the
// event system at the button's centre, made only when the button is shown, can be pressed, has
// stayed where it is since the frame before, and nothing covers it there.
//
// Staying put matters: a button made in this frame (a list filled from a network answer) sits where it
// was created until the layout phase places it, and a button on a pop-up that is still popping in is
// on its way to its place; a tap then lands on whatever is under the spot it will leave.
//
// Call Press at most once a frame per button, in the input phase; a button that is not asked about
// in a frame starts to settle again.
class ButtonTaps {
  public:
    enum class Outcome {
        Pressed,
        // No active object at the path.
        NotShown,
        // The object is no button or other widget.
        NotAWidget,
        NotInteractable,
        // It moved or grew since the frame before.
        Moving,
        // Something else takes taps at its centre.
        Covered,
    };

    explicit ButtonTaps(platform::World& world) : world_(&world) {}

    // The active object at "Root/Child/Leaf", or null. A name also matches a clone made from a
    // template of that name ("FBLoginPrompt" finds "FBLoginPrompt(Clone)").
    static platform::GameObject* Find(const platform::World& world, std::string_view path);

    Outcome Press(std::string_view path) { return Press(Find(*world_, path)); }
    Outcome Press(platform::GameObject* target);

    // Why the last Press did not press, in a few words ("covered by BusyOverlay/Panel").
    const std::string& lastReason() const { return lastReason_; }
    static const char* Describe(Outcome outcome);

  private:
    struct Watched {
        platform::Ref<platform::GameObject> object;
        platform::Rect rect;
        int64_t since = 0;
        int64_t lastSeen = 0;
    };
    bool Settled(platform::GameObject& target);

    platform::World* world_;
    std::vector<Watched> watched_;
    std::string lastReason_;
};

}  // namespace devtools
