#pragma once

#include <string>

#include "platform/json/Json.h"

namespace ads {

// The ad count payload: "adsStarted" when a rewarded card ad is started, "adsWatched" when a card ad
// has been shown.
struct AdEvent {
    std::string FBid;
    std::string type;
    TARROWIN_JSON_FIELDS(AdEvent, FBid, type)
};

}  // namespace ads
