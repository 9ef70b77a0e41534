#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/storage/Sql.h"

namespace server {

// A payout request as stored: what a cash-out took off a balance, and where it stands.
struct Payout {
    int64_t id = 0;
    int64_t playerId = 0;
    // The player's id (FBid), for the operator.
    std::string userId;
    std::string kind;
    std::string prize;
    // "money_cents" or "coins", and how much of it.
    std::string asset;
    int64_t amount = 0;
    std::string currency;
    std::string email;
    std::string state;
    std::string reason;
    int64_t createdAt = 0;
    std::optional<int64_t> settledAt;
};

// The payout requests cash-outs make and operators settle.
class PayoutStore {
  public:
    explicit PayoutStore(Sql& sql) : sql_(sql) {}

    int64_t Add(const Payout& payout);
    // The player's pending request of this kind, if any.
    std::optional<Payout> Pending(int64_t playerId, std::string_view kind);
    // Locked until the transaction ends, so that two operators cannot settle it both.
    std::optional<Payout> Lock(int64_t id);
    // Newest first; `state` empty for every state.
    std::vector<Payout> List(std::string_view state, int64_t limit);
    void Settle(int64_t id, std::string_view state, std::string_view reason, int64_t nowMs);

    // Per state, asset and currency: how many payouts and their amounts added up.
    struct Total {
        std::string state;
        std::string asset;
        std::string currency;
        int64_t count = 0;
        int64_t amount = 0;
    };
    std::vector<Total> Totals();

  private:
    Sql& sql_;
};

}  // namespace server
