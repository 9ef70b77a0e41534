#pragma once

#include <cstdint>
#include <optional>

#include "server/storage/Sql.h"

namespace server {

// Redeemed referral codes: each player redeems one friend's code once; the friend collects a reward
// per redemption of their code.
class ReferralStore {
  public:
    explicit ReferralStore(Sql& sql) : sql_(sql) {}

    // The player whose code the player redeemed, if any.
    std::optional<int64_t> RedeemedBy(int64_t refereeId);
    void Add(int64_t refereeId, int64_t refererId, int64_t nowMs);
    // Marks every uncollected redemption of the player's code collected; how many there were.
    int64_t Collect(int64_t refererId);

  private:
    Sql& sql_;
};

}  // namespace server
