/*
 * Carries one door claim as JSON fields; index starts at 0, which is no door, so callers set it.
 */
#pragma once

#include <cstdint>
#include <string>

#include "platform/json/Json.h"

namespace promotions {

// Opens door `index` (1-based).
struct PromoClaimPayload {
    std::string gameName = "tarrowin";
    std::string UID;
    std::string promo;
    int32_t index = 0;
    TARROWIN_JSON_FIELDS(PromoClaimPayload, gameName, UID, promo, index)
};

}  // namespace promotions
