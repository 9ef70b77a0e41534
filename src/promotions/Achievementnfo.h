#pragma once

#include <string>

#include "platform/json/Json.h"

namespace promotions {

// A free-token task's state on this device; the name matches an AchievementButon's achivmentName.
struct Achievementnfo {
    std::string achievementsName;
    bool IsComplete = false;
    TARROWIN_JSON_FIELDS(Achievementnfo, achievementsName, IsComplete)
};

}  // namespace promotions
