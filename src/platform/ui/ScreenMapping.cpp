/*
 * Converts between pixels and canvas units with one scale factor, worked out afresh on each call,
 * so the two position conversions undo each other up to rounding.
 */
#include "platform/ui/ScreenMapping.h"

#include <cmath>

namespace platform::ui {

float ScreenMapping::scaleFactor() const {
    // The logarithms below need positive ratios, so a missing size means a scale of 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0) {
        return 1;
    }
    float widthLog = std::log2(screenSize.x / referenceResolution.x);
    float heightLog = std::log2(screenSize.y / referenceResolution.y);
    return std::exp2(Lerp(widthLog, heightLog, Clamp01(matchWidthOrHeight)));
}

Vector2 ScreenMapping::canvasSize() const {
    return screenSize / scaleFactor();
}

Vector2 ScreenMapping::ScreenToWorld(Vector2 screenPosition) const {
    return (screenPosition - screenSize * 0.5f) / scaleFactor();
}

Vector2 ScreenMapping::WorldToScreen(Vector2 worldPosition) const {
    return worldPosition * scaleFactor() + screenSize * 0.5f;
}

}  // namespace platform::ui
