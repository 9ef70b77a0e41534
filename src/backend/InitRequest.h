#pragma once

#include <optional>
#include <string>

#include "platform/json/Json.h"

namespace backend {

// The server init check's payload: who the player is, on which device, and how they signed in.
struct InitRequest {
    std::string FBid;
    // Empty when the device gives no advertising identifier; absent (null) when there is no device
    // record at all.
    std::optional<std::string> IDFA;
    std::string gameName;
    // Guest and Apple players; false for Facebook players.
    bool guest = false;

    TARROWIN_JSON_FIELDS(InitRequest, FBid, IDFA, gameName, guest)
};

}  // namespace backend
