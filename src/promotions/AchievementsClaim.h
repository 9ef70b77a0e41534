#pragma once

#include <string>

#include "platform/json/Json.h"

namespace promotions {

// Collects the reward of one completed achievement; the answer is the wallet afterwards.
struct AchievementsClaim {
    std::string UID;
    std::string gameName;
    std::string command = "claim";
    std::string achievementKey;
    TARROWIN_JSON_FIELDS(AchievementsClaim, UID, gameName, command, achievementKey)
};

}  // namespace promotions
