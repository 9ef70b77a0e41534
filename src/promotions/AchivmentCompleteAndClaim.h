#pragma once

#include <string>

#include "platform/json/Json.h"

namespace promotions {

// Claims a free-token link task; the backend client adds the game's name.
struct AchivmentCompleteAndClaim {
    std::string FBid;
    std::string achievementName;
    TARROWIN_JSON_FIELDS(AchivmentCompleteAndClaim, FBid, achievementName)
};

}  // namespace promotions
