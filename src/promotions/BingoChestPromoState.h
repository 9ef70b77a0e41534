/*
 * Joins the running and previous calendar cycles with a game name and a UID, as one record
 * compared member by member.
 */
#pragma once

#include <string>

#include "platform/json/Json.h"
#include "promotions/BingoChestCyclesContainer.h"

namespace promotions {

struct BingoChestPromoState {
    std::string gameName;
    BingoChestCyclesContainer bingochests;
    std::string UID;
    TARROWIN_JSON_FIELDS(BingoChestPromoState, gameName, bingochests, UID)
    bool operator==(const BingoChestPromoState&) const = default;
};

}  // namespace promotions
