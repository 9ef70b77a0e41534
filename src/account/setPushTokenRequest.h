#pragma once

#include <string>

#include "platform/json/Json.h"

namespace account {

// Stores the device's push registration token under the player; the backend client adds the game's
// name.
struct setPushTokenRequest {
    std::string FBid;
    std::string pushToken;
    TARROWIN_JSON_FIELDS(setPushTokenRequest, FBid, pushToken)
};

}  // namespace account
