#pragma once

#include <cstdint>
#include <string>

#include "platform/json/Json.h"

namespace backend {

// One entry of the ad-card schedule.
struct ShowTimes {
    // The number of cards played at which the ad is due.
    int32_t afterMachine = 0;
    // "rewarded" for a rewarded ad behind its pop-up; anything else is an interstitial.
    std::string type;

    TARROWIN_JSON_FIELDS(ShowTimes, afterMachine, type)

    bool operator==(const ShowTimes&) const = default;
};

}  // namespace backend
