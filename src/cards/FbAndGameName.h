#pragma once

#include <string>

#include "platform/json/Json.h"

namespace cards {

// The payload of a plain card-state request.
struct FbAndGameName {
    std::string FBid;
    std::string gameName;
    // Guest and Apple players; false for Facebook players.
    bool guest = false;

    TARROWIN_JSON_FIELDS(FbAndGameName, FBid, gameName, guest)
};

}  // namespace cards
