#pragma once

#include <string>

#include "platform/json/Json.h"

namespace backend {

// A conversion criterion: the identifier reported once its threshold is reached.
struct EventCriteria {
    std::string token;
    // The stat value to reach, for "threshold" events.
    float threshold = 0;

    TARROWIN_JSON_FIELDS(EventCriteria, token, threshold)

    bool operator==(const EventCriteria&) const = default;
};

}  // namespace backend
