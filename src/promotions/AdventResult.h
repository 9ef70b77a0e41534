#pragma once

#include <cstdint>
#include <string>

#include "platform/json/Json.h"

namespace promotions {

// One door of a bingo chest calendar, as the backend answers it.
struct AdventResult {
    std::string type;
    int32_t amount = 0;
    bool isClaimed = false;
    bool hasEnteredRaffle = false;
    TARROWIN_JSON_FIELDS(AdventResult, type, amount, isClaimed, hasEnteredRaffle)
    bool operator==(const AdventResult&) const = default;
};

}  // namespace promotions
