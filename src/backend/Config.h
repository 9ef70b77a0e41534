#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backend/PromoContainer.h"
#include "platform/json/Json.h"

namespace backend {

// The remote configuration file of one app version. The flags that arrive as text count only when
// they are exactly "1": "true", "yes" or 1 as a number do not.
struct Config {
    std::string mustUpdate;
    std::string isLive;
    std::string awsQualifier;
    int32_t entitiesCompletedEventCap = 0;
    std::string sendAdjustEvents;
    bool useAdTriggers = false;
    std::vector<PromoContainer> promos;
    TARROWIN_JSON_FIELDS(Config, mustUpdate, isLive, awsQualifier, entitiesCompletedEventCap,
                         sendAdjustEvents, useAdTriggers, promos)

    bool isGameLive() const { return isLive == "1"; }
    bool UserMustUpdate() const { return mustUpdate == "1"; }
    bool SendAdjustEvents() const { return sendAdjustEvents == "1"; }
    bool UseAdTriggers() const { return useAdTriggers; }
};

}  // namespace backend
