#pragma once

#include <cstdint>
#include <string>

#include "platform/json/Json.h"

namespace backend {

// One condition of an ad trigger rule: a device counter compared with a value.
struct AdTriggerCondition {
    // The counter's name.
    std::string prop;
    std::string conditionOperator;
    int32_t value = 0;
    std::string comparisonType;

    TARROWIN_JSON_FIELDS(AdTriggerCondition, prop, conditionOperator, value, comparisonType)

    bool operator==(const AdTriggerCondition&) const = default;
};

}  // namespace backend
