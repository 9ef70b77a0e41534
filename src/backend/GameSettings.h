#pragma once

#include "platform/engine/Signal.h"

namespace backend {

// The server's game settings. Only what the loading gate reads is here so far; the settings
// component fills the rest in.
class GameSettings {
  public:
    // Raised when the settings arrive, before Done is set.
    static inline platform::StaticEvent<> GrabedSettings;
    static inline bool Done = false;
};

}  // namespace backend
