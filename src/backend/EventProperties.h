#pragma once

#include <string>
#include <vector>

#include "backend/EventCriteria.h"
#include "platform/json/Json.h"

namespace backend {

// A conversion event: what it watches and the criteria that report it.
struct EventProperties {
    // An event description for "instant", a full stat name with its prefix for "threshold".
    std::string property;
    std::string type;
    std::vector<EventCriteria> criteria;

    TARROWIN_JSON_FIELDS(EventProperties, property, type, criteria)

    bool operator==(const EventProperties&) const = default;
};

}  // namespace backend
