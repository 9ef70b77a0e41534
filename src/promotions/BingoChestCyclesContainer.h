#pragma once

#include "platform/json/Json.h"
#include "promotions/BingoChestCalendarState.h"

namespace promotions {

// The running cycle and the one before it; `isNewConfig` is the unlimited calendar.
struct BingoChestCyclesContainer {
    BingoChestCalendarState currentPromo;
    BingoChestCalendarState previousPromo;
    bool isNewConfig = false;
    TARROWIN_JSON_FIELDS(BingoChestCyclesContainer, currentPromo, previousPromo, isNewConfig)
    bool operator==(const BingoChestCyclesContainer&) const = default;
};

}  // namespace promotions
