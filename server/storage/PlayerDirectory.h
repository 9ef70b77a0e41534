#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/storage/Sql.h"

namespace server {

// A player as an operator looks them up.
struct PlayerSummary {
    int64_t id = 0;
    std::string userId;
    bool guest = false;
    // The name the leaderboard shows; empty for a guest.
    std::string name;
    std::string email;
    int64_t coins = 0;
    int64_t moneyCents = 0;
    std::string currency;
    int64_t createdAt = 0;
};

// One ledger row, with the balance of its asset after it.
struct LedgerEntry {
    int64_t id = 0;
    std::string asset;
    int64_t delta = 0;
    int64_t balanceAfter = 0;
    std::string reason;
    std::string detail;
    int64_t createdAt = 0;
};

// A card the player was dealt in the refresh period being played.
struct DealtCard {
    std::string name;
    int64_t spins = 0;
    int64_t spinsClaimed = 0;
};

// The reads an operator makes over the players: search, one player's ledger and cards. Nothing here
// locks or writes.
class PlayerDirectory {
  public:
    explicit PlayerDirectory(Sql& sql) : sql_(sql) {}

    // Players whose id, name or e-mail contains `text` (case aside), an exact id first, newest first
    // after it; every player, newest first, when `text` is empty.
    std::vector<PlayerSummary> Search(std::string_view text, int64_t limit);
    std::optional<PlayerSummary> Get(std::string_view userId);
    // Newest first, the entries with ids below `beforeId` (0: from the newest).
    std::vector<LedgerEntry> Ledger(int64_t playerId, int64_t beforeId, int64_t limit);
    std::vector<DealtCard> Cards(int64_t playerId);

  private:
    Sql& sql_;
};

}  // namespace server
