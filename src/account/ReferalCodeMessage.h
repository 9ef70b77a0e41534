#pragma once

#include <string>

#include "platform/json/Json.h"

namespace account {

// Asks for the rewards of friends who used the player's own code.
struct ReferalCodeMessage {
    std::string RefererUID;
    TARROWIN_JSON_FIELDS(ReferalCodeMessage, RefererUID)
};

}  // namespace account
