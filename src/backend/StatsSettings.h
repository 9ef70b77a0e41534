#pragma once

#include <map>
#include <string>
#include <vector>

#include "backend/IncrementSettings.h"
#include "platform/json/Json.h"

namespace backend {

// How recorded events increase the lifetime and session stats.
struct StatsSettings {
    std::string totalPrefix;
    std::string sessionPrefix;
    // Event description to the stats it increases, in order.
    std::map<std::string, std::vector<IncrementSettings>> trackedStats;

    TARROWIN_JSON_FIELDS(StatsSettings, totalPrefix, sessionPrefix, trackedStats)

    bool operator==(const StatsSettings&) const = default;
};

}  // namespace backend
