#pragma once

#include <cstdint>

#include "platform/json/Json.h"

namespace account {

// The wallet after the friends' rewards were paid, and how many were paid now.
struct ReferalCodeResponse {
    int32_t coins = 0;
    float money = 0;
    int32_t UnclaimedRewardCount = 0;
    TARROWIN_JSON_FIELDS(ReferalCodeResponse, coins, money, UnclaimedRewardCount)
};

}  // namespace account
