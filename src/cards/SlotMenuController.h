#pragma once

#include "platform/engine/Signal.h"

namespace cards {

// The card lobby. Only what the loading gate reads is here so far; the lobby fills the rest in.
class SlotMenuController {
  public:
    // The player's card state and account information are in (a currency is known).
    static inline bool userInfoIsDone = false;
    static inline platform::StaticEvent<> OnStateRecived;
};

}  // namespace cards
