#pragma once

#include "app/events/Event.h"
#include "cards/SlotMachine.h"

namespace EventCallbacks {

// A card has been played to its end. The machine is a built-in card definition, which outlives the
// delivery.
class SlotCompleteEvent : public Event<SlotCompleteEvent> {
  public:
    explicit SlotCompleteEvent(const cards::SlotMachine* machine);

    const cards::SlotMachine* Slot;
};

}  // namespace EventCallbacks
