#pragma once

#include <cstdint>

#include "platform/json/Json.h"

namespace backend {

// One reward tier of a promotion, as the remote configuration lists it.
struct RewardCategories {
    int32_t num = 0;
    int32_t winAmount = 0;
    TARROWIN_JSON_FIELDS(RewardCategories, num, winAmount)
    bool operator==(const RewardCategories&) const = default;
};

}  // namespace backend
