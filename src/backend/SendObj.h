#pragma once

#include <string>

#include "platform/json/Json.h"

namespace backend {

// The game settings request's payload.
struct SendObj {
    std::string gameName;
    std::string UID;

    TARROWIN_JSON_FIELDS(SendObj, gameName, UID)
};

}  // namespace backend
