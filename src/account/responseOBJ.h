#pragma once

#include "platform/json/Json.h"

namespace account {

// The account check's answer.
struct responseOBJ {
    // A Facebook account with the asked id already exists on the backend.
    bool accountFound = false;
    TARROWIN_JSON_FIELDS(responseOBJ, accountFound)
};

}  // namespace account
