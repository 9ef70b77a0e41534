#pragma once

#include <string>

#include "platform/json/Json.h"

namespace account {

// A payload that names a player and nothing else.
struct JustFbid {
    std::string FBid;
    bool guest = false;
    TARROWIN_JSON_FIELDS(JustFbid, FBid, guest)
};

}  // namespace account
