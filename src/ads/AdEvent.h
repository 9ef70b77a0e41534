#pragma once

#include <string>

#include "platform/json/Json.h"

namespace ads {

// The payload of "Korvane-incrementAdsWatched": which ad of the player's is counted.
struct AdEvent {
    std::string FBid;
    // "adsStarted" when a rewarded ad is started, "adsWatched" when an ad has been shown.
    std::string type;

    TARROWIN_JSON_FIELDS(AdEvent, FBid, type)
};

}  // namespace ads
