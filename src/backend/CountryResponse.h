#pragma once

#include <string>

#include "platform/json/Json.h"

namespace backend {

// The geolocation lookup's answer.
struct CountryResponse {
    std::string country;

    TARROWIN_JSON_FIELDS(CountryResponse, country)
};

}  // namespace backend
