#pragma once

namespace cards {

// The card lobby. For now only the flag that the money display waits for; the lobby itself fills this
// class in.
class SlotMenuController {
  public:
    // The player's card state, with a chosen currency, has been received.
    inline static bool userInfoIsDone = false;
};

}  // namespace cards
