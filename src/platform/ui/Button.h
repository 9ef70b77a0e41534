#pragma once

#include "platform/engine/Signal.h"
#include "platform/ui/Selectable.h"

namespace platform::ui {

// A widget that runs its click actions when tapped.
class Button : public Behaviour<Button, Selectable>, public PointerClickHandler {
  public:
    Signal<> onClick;

    // Runs the click actions when the button is active and effectively interactable; a click on a
    // button that is not is dropped, not kept for later. Returns whether the actions ran. For tests
    // and autoplay, which skip hit testing: EventSystem::Press taps through it.
    bool Click();

    void OnPointerClick(const PointerEventData& event) override;
};

}  // namespace platform::ui
