/*
 * Supplies the game's exceptions to the layout check, telling it which objects may be cut by a
 * mask.
 */
#include "scenes/ScreenLayoutRules.h"

#include "cards/SlotSpinner.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/InputField.h"

namespace scenes {

platform::ui::LayoutRules ScreenLayoutRules() {
    platform::ui::LayoutRules rules;
    rules.meantForMask = [](const platform::GameObject& object, const platform::GameObject& mask) {
        // A text input's line scrolls under its box.
        if (const auto* input = mask.GetComponent<platform::ui::InputField>();
            input && input->textComponent && &input->textComponent->gameObject() == &object) {
            return true;
        }
        // Starts at the object's parent and stops before the mask, so only a spinner strictly
        // between the two counts, not one on either of them.
        for (const platform::GameObject* up = object.parent(); up && up != &mask; up = up->parent()) {
            if (up->GetComponent<cards::SlotSpinner>()) {
                return true;
            }
        }
        return false;
    };
    return rules;
}

}  // namespace scenes
