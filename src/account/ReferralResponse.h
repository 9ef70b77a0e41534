#pragma once

#include <cstdint>

#include "platform/json/Json.h"

namespace account {

// The wallet after a redemption.
struct ReferralResponse {
    int32_t coins = 0;
    float money = 0;
    TARROWIN_JSON_FIELDS(ReferralResponse, coins, money)
};

}  // namespace account
