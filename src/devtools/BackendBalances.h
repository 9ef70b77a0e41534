#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/Result.h"

namespace devtools {

// The signed-in player's balances as the backend keeps them.
struct Balances {
    int64_t tokens = 0;
    double money = 0;
};

using BalancesCompletion = std::function<void(platform::Result<Balances>)>;

// Asks the backend for the player's balances with a plain card-state fetch, through the game's own
// backend client, as the lobby fetches; the completion runs once, on the main thread.
class BackendBalances {
  public:
    static void Fetch(BalancesCompletion done);
};

}  // namespace devtools
