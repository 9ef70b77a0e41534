#include "platform/display/RectTransformUtility.h"

#include "platform/display/Camera.h"
#include "platform/engine/Transform.h"

namespace platform::display {

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 world) {
    return camera ? camera->WorldToScreenPoint(world).xy() : world.xy();
}

std::optional<Vector2> RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                                                Vector2 screenPoint,
                                                                                const Camera* camera) {
    Vector3 pivot = rect.position();
    // Rotation is not modelled, so the canvas plane always faces the camera: the ray through the
    // point meets it at the point's world position, whatever the depth.
    Vector2 world = camera ? camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0}).xy() : screenPoint;
    Vector3 scale = rect.lossyScale();
    if (scale.x == 0 || scale.y == 0) {
        return std::nullopt;
    }
    return Vector2{(world.x - pivot.x) / scale.x, (world.y - pivot.y) / scale.y};
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                                        const Camera* camera) {
    std::optional<Vector2> local = ScreenPointToLocalPointInRectangle(rect, screenPoint, camera);
    return local && rect.rect().Contains(*local);
}

}  // namespace platform::display
