/*
 * Turns a safe area in pixels into fractions of the screen size and sets them as a panel's
 * anchors.
 */
#include "platform/display/SafeArea.h"

#include "platform/display/Screen.h"
#include "platform/engine/Transform.h"

namespace platform::display {

std::optional<SafeArea::Anchors> SafeArea::AnchorsFor(Rect safeArea, Vector2 screenSize) {
    if (!(screenSize.x > 0) || !(screenSize.y > 0)) {
        return std::nullopt;
    }
    // For a 1080x1920 screen and an area from y = 96 with height 1728, the top is 1824, giving
    // vertical anchors 0.05 and 0.95.
    Vector2 max = safeArea.min + safeArea.size;
    return Anchors{{safeArea.min.x / screenSize.x, safeArea.min.y / screenSize.y},
                   {max.x / screenSize.x, max.y / screenSize.y}};
}

void SafeArea::Fit(RectTransform& panel, const Screen& screen) {
    // A Screen is never smaller than one pixel, so there are always anchors.
    Anchors anchors = AnchorsFor(screen.safeArea(), screen.size()).value();
    panel.SetAnchoredPosition({0, 0});
    panel.SetSizeDelta({0, 0});
    panel.SetAnchors(anchors.min, anchors.max);
}

}  // namespace platform::display
