#pragma once

#include <cstdint>

#include "platform/json/Json.h"

namespace wallet {

// The answer of a spin claim: the player's total spin count and the new balances.
struct WalletAndTotalCardsPlayed {
    int32_t spinsDone = 0;
    int32_t coins = 0;
    float money = 0;

    TARROWIN_JSON_FIELDS(WalletAndTotalCardsPlayed, spinsDone, coins, money)
    bool operator==(const WalletAndTotalCardsPlayed&) const = default;
};

}  // namespace wallet
