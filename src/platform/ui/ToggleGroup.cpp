/*
 * Keeps the list of registered toggles and turns the others off when one reports that it is on.
 * The work is done through the toggles' own setters, which call back into this group through
 * ActiveToggles, so the list is copied before any loop that changes a toggle.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

namespace platform::ui {

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(),
                       [](const Ref<Toggle>& toggle) { return toggle && toggle->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> result;
    for (const Ref<Toggle>& toggle : toggles_) {
        if (toggle && toggle->isOn()) {
            result.push_back(toggle.get());
        }
    }
    return result;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool keepAllowSwitchOff = allowSwitchOff;
    // Toggle::Set refuses to switch off the last toggle that is on unless this flag is set, so it
    // is raised for the loop and put back afterwards.
    allowSwitchOff = true;
    std::vector<Ref<Toggle>> snapshot = toggles_;
    for (const Ref<Toggle>& toggle : snapshot) {
        if (!toggle) {
            continue;
        }
        if (sendCallback) {
            toggle->SetIsOn(false);
        } else {
            toggle->SetIsOnWithoutNotify(false);
        }
    }
    allowSwitchOff = keepAllowSwitchOff;
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    // Entries whose toggle is gone are dropped here, and the search below keeps a toggle from
    // being listed twice.
    std::erase_if(toggles_, [](const Ref<Toggle>& entry) { return !entry; });
    if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) {
        toggles_.emplace_back(&toggle);
    }
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    std::erase_if(toggles_, [&](const Ref<Toggle>& entry) { return !entry || entry.get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
    // A handler may register or remove toggles while the others are turned off.
    std::vector<Ref<Toggle>> snapshot = toggles_;
    for (const Ref<Toggle>& other : snapshot) {
        if (!other || other.get() == &toggle) {
            continue;
        }
        if (sendCallback) {
            other->SetIsOn(false);
        } else {
            other->SetIsOnWithoutNotify(false);
        }
    }
}

}  // namespace platform::ui
