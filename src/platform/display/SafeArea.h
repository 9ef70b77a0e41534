#pragma once

#include <optional>

#include "platform/engine/Math.h"

namespace platform {
class RectTransform;
}

namespace platform::display {

class Screen;

// Fitting full-screen panels to the part of the screen clear of notches and rounded corners.
class SafeArea {
  public:
    struct Anchors {
        Vector2 min;
        Vector2 max;
        bool operator==(const Anchors&) const = default;
    };

    // The area in pixels as anchors of the whole screen: position / screen size and
    // (position + size) / screen size. Empty for a screen without size.
    static std::optional<Anchors> AnchorsFor(Rect safeArea, Vector2 screenSize);

    // Anchors the panel to the screen's safe area with no offsets, so that a panel filling its canvas
    // shrinks to the safe area.
    static void Fit(RectTransform& panel, const Screen& screen);
};

}  // namespace platform::display
