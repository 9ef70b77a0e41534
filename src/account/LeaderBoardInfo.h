#pragma once

#include <string>

#include "platform/json/Json.h"

namespace account {

// The name and picture the leaderboard shows for a player.
struct LeaderBoardInfo {
    std::string FBid;
    std::string Name;
    std::string ProfileURL;
    TARROWIN_JSON_FIELDS(LeaderBoardInfo, FBid, Name, ProfileURL)
};

}  // namespace account
