/*
 * Limits a corner radius to its box: 24 becomes 15 at 100 by 30.
 */
#include "platform/ui/RoundedRect.h"

#include <algorithm>

namespace platform::ui {

float RoundedRect::RadiusFor(Vector2 size) const {
    // The inner max keeps the upper bound from dropping below zero, which clamp requires.
    return std::clamp(cornerRadius, 0.f, std::max(0.f, std::min(size.x, size.y) / 2));
}

}  // namespace platform::ui
