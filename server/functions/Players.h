#pragma once

#include <string_view>

#include "server/functions/FunctionFailure.h"
#include "server/storage/PlayerStore.h"

namespace server {

// The refusal for a player id nobody has: it tells the caller to run the init check first.
FunctionFailure NoSuchPlayer(std::string_view userId, std::string_view field = "FBid");

// The player (locked for the call), or the refusal above.
Player RequirePlayer(PlayerStore& players, std::string_view userId, std::string_view field = "FBid");

}  // namespace server
