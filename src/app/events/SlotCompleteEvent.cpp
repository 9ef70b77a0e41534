/*
 * Constructs the card-finished record, which keeps the pointer without owning the machine.
 */
#include "app/events/SlotCompleteEvent.h"

namespace EventCallbacks {

SlotCompleteEvent::SlotCompleteEvent(const cards::SlotMachine* machine) : Slot(machine) {}

}  // namespace EventCallbacks
