#pragma once

#include "platform/engine/Signal.h"

namespace app {

// The loading gate, as far as other components listen to it.
class LoadingController {
  public:
    // Raised once loading has finished and the game can be played.
    static inline platform::StaticEvent<> OnGameReady;
};

}  // namespace app
