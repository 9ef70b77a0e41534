/*
 * Holds the screen's size, density and safe area, keeping the old value when a new size or density
 * is refused.
 */
#include "platform/display/Screen.h"

#include "platform/log/Log.h"

namespace platform::display {

Rect Screen::safeArea() const {
    return hasSafeArea_ ? safeArea_ : Rect{{0, 0}, size()};
}

void Screen::SetResolution(int width, int height) {
    if (width < 1 || height < 1) {
        log::Error("Screen size {}x{} refused: both sides must be at least one pixel", width, height);
        return;
    }
    width_ = width;
    height_ = height;
}

void Screen::SetDpi(float dpi) {
    // The negated test also refuses NaN, while 0 passes as an unknown density.
    if (!(dpi >= 0)) {
        log::Error("Screen density {} refused: it cannot be negative", dpi);
        return;
    }
    dpi_ = dpi;
}

void Screen::SetSafeArea(Rect area) {
    // Stored as given, without clamping, and not adjusted by later resolution changes.
    safeArea_ = area;
    hasSafeArea_ = true;
}

}  // namespace platform::display
