#include "scenes/ScreenLayoutRules.h"

#include "cards/SlotSpinner.h"
#include "platform/engine/GameObject.h"

namespace scenes {

platform::ui::LayoutRules ScreenLayoutRules() {
    platform::ui::LayoutRules rules;
    rules.meantForMask = [](const platform::GameObject& object, const platform::GameObject& mask) {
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
