#pragma once

#include <string>

#include "platform/json/Json.h"

namespace backend {

// The server init check's answer.
struct InitResponse {
    // Empty when the backend does not know it; the geolocation lookup then asks.
    std::string country;
    // The player's database id.
    std::string DBID;

    TARROWIN_JSON_FIELDS(InitResponse, country, DBID)
};

}  // namespace backend
