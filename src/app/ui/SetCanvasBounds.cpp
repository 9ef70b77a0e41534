/*
 * Polls the safe area each frame and refits the panel only when the area differs from the last one
 * fitted.
 */
#include "app/ui/SetCanvasBounds.h"

#include "platform/display/SafeArea.h"
#include "platform/display/Screen.h"
#include "platform/engine/World.h"

namespace app {

void SetCanvasBounds::Update() {
    const auto* screen = world().GetSystem<platform::display::Screen>();
    platform::GameObject& panel = _panel ? *_panel : gameObject();
    platform::RectTransform* rect = panel.rectTransform();
    if (screen == nullptr || rect == nullptr) {
        return;
    }
    const platform::Rect safeArea = screen->safeArea();
    if (safeArea == _lastSafeArea) {
        return;
    }
    platform::display::SafeArea::Fit(*rect, *screen);
    // Stored only after a fit, so a frame that lacked a screen or rectangle leaves the fit to be
    // tried again.
    _lastSafeArea = safeArea;
}

}  // namespace app
