#pragma once

#include <string>

#include "platform/json/Json.h"

namespace wallet {

// The payload that stores the player's currency choice. It names the game itself, so the backend
// client adds nothing.
struct CurrencyObj {
    std::string FBid;
    std::string gameName;
    std::string currencySelected;

    TARROWIN_JSON_FIELDS(CurrencyObj, FBid, gameName, currencySelected)
};

}  // namespace wallet
