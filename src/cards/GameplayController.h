#pragma once

#include "cards/SlotMachine.h"

namespace cards {

// Card play. Only what the lobby sets is here so far; card play fills the rest in.
class GameplayController {
  public:
    // The card being played, set by the lobby's card button before the card play screen opens. A
    // built-in definition, which lives for the whole run.
    static inline SlotMachine* currentMachine = nullptr;
};

}  // namespace cards
