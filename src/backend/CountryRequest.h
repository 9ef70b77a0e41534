#pragma once

#include <string>

#include "platform/json/Json.h"

namespace backend {

// The geolocation lookup's body.
struct CountryRequest {
    std::string UID;
    std::string gameName;

    TARROWIN_JSON_FIELDS(CountryRequest, UID, gameName)
};

}  // namespace backend
