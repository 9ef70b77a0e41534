#pragma once

#include <cstdint>

#include "platform/json/Json.h"

namespace backend {

// The time endpoint's answer: the server's clock in milliseconds since the Unix epoch.
struct TimeResponse {
    int64_t time = 0;
    TARROWIN_JSON_FIELDS(TimeResponse, time)
};

}  // namespace backend
