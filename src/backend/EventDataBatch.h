#pragma once

#include <vector>

#include "backend/EventData.h"
#include "platform/json/Json.h"

namespace backend {

// The payload of the batch function.
struct EventDataBatch {
    std::vector<EventData> events;

    TARROWIN_JSON_FIELDS(EventDataBatch, events)
};

}  // namespace backend
