#pragma once

#include "platform/engine/Signal.h"
#include "platform/ui/Selectable.h"

namespace platform::ui {

class ToggleGroup;

// An on/off switch. Every change of the value raises onValueChanged with the new value; setting the
// value it already has raises nothing.
class Toggle : public Behaviour<Toggle, Selectable>, public PointerClickHandler {
  public:
    enum class ToggleTransition { None, Fade };

    Signal<bool> onValueChanged;
    // The checkmark, shown while on.
    Ref<Graphic> graphic;
    ToggleTransition toggleTransition = ToggleTransition::Fade;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* group);

    // Flips the value when active and effectively interactable; returns whether it did anything.
    bool Click();
    void OnPointerClick(const PointerEventData& event) override;

  protected:
    // The checkmark may be wired after the toggle was enabled.
    void Start() override { ShowCheckmark(true); }
    void WidgetEnabled() override;
    void WidgetDisabled() override;
    void RemapWidgetReferences(const CloneMap& map) override;

  private:
    void Set(bool value, bool sendCallback);
    bool InActiveGroup() const;
    void ShowCheckmark(bool instant);

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

}  // namespace platform::ui
