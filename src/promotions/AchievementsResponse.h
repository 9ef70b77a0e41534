#pragma once

#include <vector>

#include "platform/json/Json.h"
#include "promotions/Achievement.h"

namespace promotions {

// The player's achievements, in the order they are listed.
struct AchievementsResponse {
    std::vector<Achievement> achievements;
    TARROWIN_JSON_FIELDS(AchievementsResponse, achievements)
};

}  // namespace promotions
