#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/Json.h"

namespace backend {

// How analytics events travel, as the game settings carry it.
struct AWSEventSettings {
    // False: every event is sent alone as it is recorded.
    bool batchEvents = false;
    // Least number of seconds between two periodic batch sends.
    int32_t sendInterval = 0;
    // Descriptions of the events whose recording sends the batch at once.
    std::vector<std::string> immediateSendEvents;

    TARROWIN_JSON_FIELDS(AWSEventSettings, batchEvents, sendInterval, immediateSendEvents)

    bool operator==(const AWSEventSettings&) const = default;
};

}  // namespace backend
