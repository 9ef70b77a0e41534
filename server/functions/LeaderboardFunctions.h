#pragma once

#include "server/functions/CallContext.h"

namespace server {

// "korvane-GetLeaderboard": the signed-in players ranked by tokens won (the ledger's token wins, so a
// cash-out takes no one down), ties to whoever reached the total first, the best kLeaderboardSize
// under the names and pictures "Korvane-LeaderboardInfo" stored, and the asking player's own rank and
// tokens ("currentUser"; rank 0 for a guest, who is not ranked).
//
// "Framework-Messages": a poll ({"UID"}) answers the player's unseen messages and everyone's
// ("global", which the game shows; "personal" holds the player's own among them) with the last seen
// id; a seen-notice ({"UID", "lastSeenMessageID"}) moves the last seen id up.
void RegisterProgressFunctions(FunctionTable& table);

inline constexpr int64_t kLeaderboardSize = 100;
// The most unseen messages one poll answers, oldest first.
inline constexpr int64_t kMessagesPerPoll = 50;

}  // namespace server
