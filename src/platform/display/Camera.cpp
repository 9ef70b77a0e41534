/*
 * Converts between world units and pixels with one scale for both axes, taken from the screen's
 * height and the orthographic size. The Screen is looked up in the world on each call, so a new
 * resolution takes effect at once. Without a Screen the pixel sizes are 0, and the error is logged
 * once per camera.
 */
#include "platform/display/Camera.h"

#include "platform/display/Screen.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace platform::display {

void Camera::SetOrthographicSize(float size) {
    // Written as a negation so that NaN is refused too.
    if (!(size > 0)) {
        log::Error("Camera {}: orthographic size {} refused, it must be above zero", name(), size);
        return;
    }
    orthographicSize_ = size;
}

const Screen* Camera::screen() const {
    const Screen* found = world().GetSystem<Screen>();
    if (!found && !reportedMissingScreen_) {
        reportedMissingScreen_ = true;
        log::Error("Camera {} has no screen to draw on: add a Screen to the world at start-up", name());
    }
    return found;
}

int Camera::pixelWidth() const {
    const Screen* target = screen();
    return target ? target->width() : 0;
}

int Camera::pixelHeight() const {
    const Screen* target = screen();
    return target ? target->height() : 0;
}

float Camera::aspect() const {
    const Screen* target = screen();
    return target ? target->aspect() : 0;
}

float Camera::pixelsPerUnit() const {
    // At the default size of 5, a 1920-pixel-high screen gives 1920 / 10 = 192 pixels per unit.
    return static_cast<float>(pixelHeight()) / (2 * orthographicSize_);
}

Vector3 Camera::WorldToScreenPoint(Vector3 point) const {
    Vector3 eye = transform().position();
    float scale = pixelsPerUnit();
    // On a 1080x1920 screen at size 5, a point one unit right of the eye lands at x = 192 + 540 =
    // 732.
    return {(point.x - eye.x) * scale + static_cast<float>(pixelWidth()) * 0.5f,
            (point.y - eye.y) * scale + static_cast<float>(pixelHeight()) * 0.5f, point.z - eye.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 point) const {
    Vector3 eye = transform().position();
    float scale = pixelsPerUnit();
    // A missing screen makes the scale 0, and dividing by it would give infinities or NaN; the
    // eye's own x and y are returned instead.
    if (scale <= 0) {
        return {eye.x, eye.y, eye.z + point.z};  // no screen, already reported
    }
    return {eye.x + (point.x - static_cast<float>(pixelWidth()) * 0.5f) / scale,
            eye.y + (point.y - static_cast<float>(pixelHeight()) * 0.5f) / scale, eye.z + point.z};
}

}  // namespace platform::display
