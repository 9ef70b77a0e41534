#pragma once

#include <string>

#include "platform/json/Json.h"

namespace account {

// Redeems a friend's code: the code typed in is the friend's user id.
struct ReferralClaim {
    std::string RefererUID;
    std::string RefereeUID;
    TARROWIN_JSON_FIELDS(ReferralClaim, RefererUID, RefereeUID)
};

}  // namespace account
