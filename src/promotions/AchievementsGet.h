#pragma once

#include <string>

#include "platform/json/Json.h"

namespace promotions {

// Asks the achievements function for the player's list.
struct AchievementsGet {
    std::string UID;
    std::string gameName;
    std::string command = "get";
    TARROWIN_JSON_FIELDS(AchievementsGet, UID, gameName, command)
};

}  // namespace promotions
