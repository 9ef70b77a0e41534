#pragma once

#include <cstdint>

#include "platform/json/Json.h"

namespace promotions {

// A cycle's final prize.
struct rewardAmounts {
    float money = 0;
    int32_t tokens = 0;
    TARROWIN_JSON_FIELDS(rewardAmounts, money, tokens)
    bool operator==(const rewardAmounts&) const = default;
};

}  // namespace promotions
