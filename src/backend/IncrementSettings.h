#pragma once

#include <string>

#include "platform/json/Json.h"

namespace backend {

// One stat that an event increases, and by what.
struct IncrementSettings {
    // The stat's name without its prefix.
    std::string propertyToIncrement;
    // "1" adds 1, "numberInfo" the event's number, anything else the event's second number.
    std::string incrementBy;

    TARROWIN_JSON_FIELDS(IncrementSettings, propertyToIncrement, incrementBy)

    bool operator==(const IncrementSettings&) const = default;
};

}  // namespace backend
