#pragma once

#include <string>

#include "cards/PrizeType.h"
#include "platform/json/Record.h"

namespace cards {

// One reel symbol. Its picture name identifies it on the reels: stops and payline reads compare names.
struct RowInformation {
    std::string rowImage;
    PrizeType type = PrizeType::money;
    // Tokens or money; the currency symbol's amount is set at play time.
    float amount = 0;
    // The card's jackpot symbol.
    bool prizeWinner = false;

    TARROWIN_JSON_FIELDS(RowInformation, rowImage, type, amount, prizeWinner)
    bool operator==(const RowInformation&) const = default;
};

}  // namespace cards
