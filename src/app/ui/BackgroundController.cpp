/*
 * Compares the camera's aspect with kTallAspect once, on creation; an aspect of exactly 0.5 gets
 * `iPhoneXBG`.
 */
#include "app/ui/BackgroundController.h"

#include "platform/ui/Image.h"

namespace app {

void BackgroundController::Awake() {
    auto* image = GetComponent<platform::ui::Image>();
    if (image == nullptr || !cam) {
        return;
    }
    image->sprite = cam->aspect() > kTallAspect ? normalBG : iPhoneXBG;
}

}  // namespace app
