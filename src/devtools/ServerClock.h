#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/Result.h"

namespace devtools {

// Moves a development backend's clock on ("Korvane-dev-MoveClock", honoured only by a server in dev
// mode), through the game's own backend client; the completion runs once, on the main thread.
class ServerClock {
  public:
    static constexpr const char* kMoveClockFunction = "Korvane-dev-MoveClock";
    static void MoveOn(int64_t seconds, std::function<void(platform::Status)> done);
};

}  // namespace devtools
