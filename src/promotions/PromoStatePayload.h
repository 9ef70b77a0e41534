#pragma once

#include <optional>
#include <string>

#include "platform/json/Json.h"

namespace promotions {

// Asks for the player's promotion state (and, to the delete function, to forget it). "idfa" is never
// filled: the typed call writes it as null, the untyped one as an empty text.
struct PromoStatePayload {
    std::string gameName = "tarrowin";
    std::string UID;
    std::string promo;
    std::optional<std::string> idfa;
    TARROWIN_JSON_FIELDS(PromoStatePayload, gameName, UID, promo, idfa)
};

}  // namespace promotions
