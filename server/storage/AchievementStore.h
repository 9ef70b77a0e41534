#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "server/storage/Sql.h"

namespace server {

// The achievements and link tasks each player has been paid for.
class AchievementStore {
  public:
    explicit AchievementStore(Sql& sql) : sql_(sql) {}

    std::set<std::string> Claimed(int64_t playerId);
    // False when the player had already been paid for it (nothing is written then).
    bool Claim(int64_t playerId, std::string_view achievement, int64_t nowMs);

  private:
    Sql& sql_;
};

}  // namespace server
