#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/Json.h"

namespace promotions {

// One player on the leaderboard, best first in the answer.
struct LeaderBoardUser {
    std::string name;
    std::string profileURL;
    int64_t tokens = 0;
    TARROWIN_JSON_FIELDS(LeaderBoardUser, name, profileURL, tokens)
};

// The asking player's own standing; a rank of 0 or less means not ranked (guests).
struct user {
    int64_t rank = 0;
    int64_t tokens = 0;
    TARROWIN_JSON_FIELDS(user, rank, tokens)
};

struct ListOfUsers {
    std::vector<LeaderBoardUser> users;
    std::optional<user> currentUser;
    TARROWIN_JSON_FIELDS(ListOfUsers, users, currentUser)
};

}  // namespace promotions
