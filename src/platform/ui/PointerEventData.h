#pragma once

#include "platform/engine/Math.h"

namespace platform {
class GameObject;
}

namespace platform::ui {

// One pointer event as handlers see it. Screen positions are in pixels from the lower left corner;
// world positions are canvas units, the units of screen rectangles.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    Vector2 worldPosition;
    // Movement since the previous event of this pointer, in canvas units.
    Vector2 worldDelta;
    Vector2 pressPosition;
    Vector2 pressWorldPosition;
    // The topmost raycast target under the pointer, if any.
    GameObject* hit = nullptr;
    // Wheel movement, in notches: positive y scrolls up (away from the person), positive x right.
    Vector2 scrollDelta;
    bool dragging = false;
};

}  // namespace platform::ui
