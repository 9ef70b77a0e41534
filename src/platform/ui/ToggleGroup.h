#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace platform::ui {

class Toggle;

// Toggles of which at most one is on: when one turns on, the others turn off, each raising its own
// event. Nothing forces one of them on when the group starts.
class ToggleGroup : public Behaviour<ToggleGroup> {
  public:
    // Without it, tapping the toggle that is on leaves it on.
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool sendCallback = true);

    // Toggles register themselves while they are enabled.
    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    void NotifyToggleOn(Toggle& toggle, bool sendCallback);

  private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace platform::ui
