/*
 * Each frame gives the text on this object the button's normal or disabled colour, so a colour set
 * elsewhere is overwritten.
 */
#include "app/ui/SetColorToButton.h"

#include "platform/ui/Text.h"

namespace app {

void SetColorToButton::Update() {
    auto* text = GetComponent<platform::ui::Text>();
    if (text == nullptr || !_targetButton) {
        return;
    }
    const platform::ui::ColorBlock& colors = _targetButton->colors;
    text->color = _targetButton->interactable() ? colors.normalColor : colors.disabledColor;
}

}  // namespace app
