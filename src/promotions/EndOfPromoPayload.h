#pragma once

#include <string>

#include "platform/json/Json.h"

namespace promotions {

// Tells the backend that the final prize has been shown.
struct EndOfPromoPayload {
    std::string gameName = "tarrowin";
    std::string UID;
    std::string promo;
    bool hasBeenNotified = true;
    TARROWIN_JSON_FIELDS(EndOfPromoPayload, gameName, UID, promo, hasBeenNotified)
};

}  // namespace promotions
