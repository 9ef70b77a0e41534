#pragma once

#include <optional>

#include "platform/engine/Math.h"

namespace platform {
class RectTransform;
}

namespace platform::display {

class Camera;

// Between screen pixels and screen rectangles. A null camera means a canvas drawn straight onto the
// screen (an overlay), whose world units are pixels.
class RectTransformUtility {
  public:
    static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
    // The screen point in the rectangle's local space, relative to its pivot (the space of
    // RectTransform::rect()). Empty when the rectangle is scaled to nothing.
    static std::optional<Vector2> ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                                     Vector2 screenPoint,
                                                                     const Camera* camera);
    // Edges count as inside.
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                             const Camera* camera);
};

}  // namespace platform::display
