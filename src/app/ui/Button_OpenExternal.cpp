/*
 * Subscribes to the button's click on creation; each click then hands `_url` to the device
 * service, or logs a warning when there is none.
 */
#include "app/ui/Button_OpenExternal.h"

#include "platform/log/Log.h"
#include "platform/ui/Button.h"

namespace app {

void Button_OpenExternal::Awake() {
    auto* button = GetComponent<platform::ui::Button>();
    if (button == nullptr) {
        platform::log::Warning("Button_OpenExternal - no button on {} to open {}", name(), _url);
        return;
    }
    // The listener holds a Ref and tests it first, so a click that comes after this component is
    // gone does nothing.
    button->onClick.AddListener(*this, [self = platform::Ref<Button_OpenExternal>(*this)] {
        if (self) {
            self->Open();
        }
    });
}

void Button_OpenExternal::Open() const {
    if (deviceServices == nullptr) {
        platform::log::Warning("Button_OpenExternal - no device to open {}", _url);
        return;
    }
    // A refused address is logged by the device.
    (void)deviceServices->OpenAddress(_url);
}

}  // namespace app
