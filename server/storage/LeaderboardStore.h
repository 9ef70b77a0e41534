#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/storage/Sql.h"

namespace server {

// The signed-in players ranked by the tokens they won (ties: who reached the total first), read
// through the ranking's index: a page of the best and one player's rank cost about their own size,
// not a sort of everyone.
class LeaderboardStore {
  public:
    struct Entry {
        std::string name;
        std::string profileUrl;
        int64_t tokens = 0;
    };
    explicit LeaderboardStore(Sql& sql) : sql_(sql) {}

    std::vector<Entry> Top(int64_t count);
    // 1 for the best; the player must be signed in (guests are not ranked).
    int64_t RankOf(int64_t playerId, int64_t tokensWon, int64_t tokensWonAt);
    // The player's tokens won and when the total was reached.
    struct Standing {
        bool guest = true;
        int64_t tokensWon = 0;
        int64_t tokensWonAt = 0;
    };
    Standing StandingOf(int64_t playerId);

  private:
    Sql& sql_;
};

}  // namespace server
