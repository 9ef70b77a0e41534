#pragma once

#include <cstdint>

#include "platform/json/Json.h"

namespace wallet {

// The player's new balances, as the functions that change them outside card play answer.
struct Wallet {
    int32_t coins = 0;
    float money = 0;

    TARROWIN_JSON_FIELDS(Wallet, coins, money)
    bool operator==(const Wallet&) const = default;
};

}  // namespace wallet
