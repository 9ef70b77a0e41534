#pragma once

#include <string>

#include "platform/json/Json.h"

namespace cards {

// The payload of a card-state request that asks for the extra cards a rewarded ad unlocked.
struct GetExtraSlotRequest {
    std::string FBid;
    std::string gameName;
    bool getExtraCards = true;

    TARROWIN_JSON_FIELDS(GetExtraSlotRequest, FBid, gameName, getExtraCards)
};

}  // namespace cards
