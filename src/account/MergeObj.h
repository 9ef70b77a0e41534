#pragma once

#include <string>

#include "platform/json/Json.h"

namespace account {

// Merges a guest account into a Facebook account.
struct MergeObj {
    // The guest's id: the device's unique identifier.
    std::string guestID;
    // The Facebook user id to merge into.
    std::string FBid;
    // The Facebook id comes from a completed Facebook log-in.
    bool isAuthenticatedLogin = false;
    TARROWIN_JSON_FIELDS(MergeObj, guestID, FBid, isAuthenticatedLogin)
};

}  // namespace account
