#pragma once

#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {
class GameObject;
}

namespace platform::ui {

// Clips everything below its object to its rectangle, in drawing and in touches: a window such as
// the reels shows only the part of its strip inside it, and a touch outside it reaches nothing below.
class RectMask2D : public Behaviour<RectMask2D> {
  public:
    // The intersection of the rectangles of the enabled masks above `object` (not its own), in world
    // units; empty when no mask is above it.
    static std::optional<Rect> ClipFor(const GameObject& object);
};

}  // namespace platform::ui
