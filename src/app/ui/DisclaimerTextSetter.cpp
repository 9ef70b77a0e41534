/*
 * Overwrites the text once, on creation, with `_android`; `_iOS` is not read here.
 */
#include "app/ui/DisclaimerTextSetter.h"

#include "platform/ui/Text.h"

namespace app {

void DisclaimerTextSetter::Awake() {
    if (auto* text = GetComponent<platform::ui::Text>()) {
        text->text = _android;
    }
}

}  // namespace app
