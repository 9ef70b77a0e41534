/*
 * Writes the lobby's shared refresh count into the text whenever the object is enabled.
 */
#include "cards/UnlocksRemaining.h"

#include <string>

#include "cards/SlotMenuController.h"

namespace cards {

void UnlocksRemaining::OnEnable() {
    if (NoOfUnlocks) {
        NoOfUnlocks->text = std::to_string(SlotMenuController::refreshesRemaining) + " remaining";
    }
}

}  // namespace cards
