#pragma once

namespace backend {

// The remote game status. Only what the loading gate reads is here so far; the status check fills
// the rest in.
class GameStatusChecker {
  public:
    // The remote configuration says the game is live and this version needs no update.
    static inline bool gameUp = false;
};

}  // namespace backend
