#pragma once

#include <string>

#include "platform/json/Json.h"

namespace backend {

// A currency the player may choose, as the game settings list it.
struct currency {
    // The currency code ("USD", "GBP").
    std::string name;
    // Shown before amounts.
    std::string symbol;

    TARROWIN_JSON_FIELDS(currency, name, symbol)

    bool operator==(const currency&) const = default;
};

}  // namespace backend
