/*
 * Holds an on/off value, shows it by fading the checkmark, and keeps it in step with an optional
 * group. Changes of value pass through Set, which may refuse to switch off, then tells the group,
 * the checkmark and the listeners in that order.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/ToggleGroup.h"

namespace platform::ui {

namespace {
constexpr float kCheckmarkFadeSeconds = 0.1f;
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (group_ && isActiveAndEnabled()) {
        group_->UnregisterToggle(*this);
    }
    group_ = group;
    if (group_ && isActiveAndEnabled()) {
        group_->RegisterToggle(*this);
        if (isOn_ && InActiveGroup()) {
            group_->NotifyToggleOn(*this, true);
        }
    }
}

bool Toggle::Click() {
    if (!IsActiveAndInteractable()) {
        return false;
    }
    bool before = isOn_;
    SetIsOn(!isOn_);
    // Compared afterwards because Set may refuse the change.
    return isOn_ != before;
}

void Toggle::OnPointerClick(const PointerEventData& /*event*/) {
    Click();
}

void Toggle::WidgetEnabled() {
    if (group_) {
        group_->RegisterToggle(*this);
    }
    ShowCheckmark(true);
}

void Toggle::WidgetDisabled() {
    if (group_) {
        group_->UnregisterToggle(*this);
    }
}

void Toggle::RemapWidgetReferences(const CloneMap& map) {
    map.Remap(graphic);
    map.Remap(group_);
}

bool Toggle::InActiveGroup() const {
    return group_ && group_->isActiveAndEnabled() && isActiveAndEnabled();
}

void Toggle::Set(bool value, bool sendCallback) {
    if (isOn_ == value) {
        return;
    }
    // Switching off is allowed when another toggle in the group is on, which is the case while
    // NotifyToggleOn turns off the previous one.
    if (!value && InActiveGroup() && !group_->allowSwitchOff) {
        bool anotherOn = false;
        for (Toggle* other : group_->ActiveToggles()) {
            anotherOn = anotherOn || other != this;
        }
        if (!anotherOn) {
            return;  // the last toggle on stays on
        }
    }
    // Must precede NotifyToggleOn: the others may switch off because this toggle already counts as
    // on.
    isOn_ = value;
    if (isOn_ && InActiveGroup()) {
        group_->NotifyToggleOn(*this, sendCallback);
    }
    ShowCheckmark(toggleTransition == ToggleTransition::None);
    if (sendCallback) {
        onValueChanged.Invoke(isOn_);
    }
}

void Toggle::ShowCheckmark(bool instant) {
    if (graphic) {
        graphic->CrossFadeAlpha(isOn_ ? 1.f : 0.f, instant ? 0.f : kCheckmarkFadeSeconds, true);
    }
}

}  // namespace platform::ui
