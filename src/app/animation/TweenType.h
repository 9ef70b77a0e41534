#pragma once

namespace app {

// What one entry of an animation sequence moves. The numbers are those stored with the settings.
enum class TweenType {
    Scale = 0,
    Position = 1,
    AnchoredPositionAbsolute = 2,
    AnchoredPositionRelative = 3,
    Alpha = 4,
};

}  // namespace app
