/*
 * Computes a box's world bounds from its size, its offset and the object's transform, and can take
 * the size and offset from a screen rectangle.
 */
#include "platform/physics/BoxCollider2D.h"

#include <cmath>

#include "platform/engine/Transform.h"
#include "platform/log/Log.h"

namespace platform::physics {

bool BoxCollider2D::FitToRect() {
    const RectTransform* rect = rectTransform();
    if (!rect) {
        log::Error("Cannot fit the collider of {} to a rectangle: the object has none", name());
        return false;
    }
    Rect local = rect->rect();
    size_ = local.size;
    SetOffset(local.center());
    return true;
}

Rect BoxCollider2D::bounds() const {
    Vector3 origin = transform().position();
    Vector3 scale = transform().lossyScale();
    Vector2 centre{origin.x + offset().x * scale.x, origin.y + offset().y * scale.y};
    // A mirrored object has a negative scale, but an extent must not be negative: size 2 at scale
    // -3 gives 6.
    Vector2 extent{std::abs(size_.x * scale.x), std::abs(size_.y * scale.y)};
    return {centre - extent * 0.5f, extent};
}

}  // namespace platform::physics
