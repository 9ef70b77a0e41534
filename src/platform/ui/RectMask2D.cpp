/*
 * Walks from an object's parent to the top of the hierarchy, narrowing one rectangle by each
 * enabled mask it meets.
 */
#include "platform/ui/RectMask2D.h"

#include <algorithm>

namespace platform::ui {

std::optional<Rect> RectMask2D::ClipFor(const GameObject& object) {
    std::optional<Rect> clip;
    for (const GameObject* up = object.parent(); up; up = up->parent()) {
        const auto* mask = up->GetComponent<RectMask2D>();
        const RectTransform* rect = up->rectTransform();
        if (!mask || !mask->enabled() || !rect) {
            continue;
        }
        Rect area = rect->worldRect();
        if (!clip) {
            clip = area;
            continue;
        }
        Vector2 min{std::max(clip->min.x, area.min.x), std::max(clip->min.y, area.min.y)};
        Vector2 max{std::min(clip->max().x, area.max().x), std::min(clip->max().y, area.max().y)};
        // Masks that do not overlap give a size of zero, not a negative one: spans 0 to 10 and 15
        // to 20 leave width 0 at 15.
        clip = Rect{min, {std::max(0.f, max.x - min.x), std::max(0.f, max.y - min.y)}};
    }
    return clip;
}

}  // namespace platform::ui
