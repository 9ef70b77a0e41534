/*
 * Turns a pointer click into onClick, going through Click so that both paths share the
 * interactable check.
 */
#include "platform/ui/Button.h"

namespace platform::ui {

bool Button::Click() {
    if (!IsActiveAndInteractable()) {
        return false;
    }
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(const PointerEventData& /*event*/) {
    Click();
}

}  // namespace platform::ui
