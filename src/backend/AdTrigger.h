#pragma once

#include <string>
#include <vector>

#include "backend/AdTriggerCondition.h"
#include "platform/json/Json.h"

namespace backend {

// An ad trigger rule: which ad to show, and where, when all its conditions hold.
struct AdTrigger {
    std::vector<AdTriggerCondition> conditions;
    std::string adTypeToShow;
    std::string placement;

    TARROWIN_JSON_FIELDS(AdTrigger, conditions, adTypeToShow, placement)

    bool operator==(const AdTrigger&) const = default;
};

}  // namespace backend
