#pragma once

#include <optional>
#include <string>

#include "platform/json/Json.h"

namespace backend {

// One analytics event: where in the app and what happened, with who and where the player is. The
// field order is the JSON form the backend reads.
struct EventData {
    std::string UID;
    std::string DBID;
    std::string gameName;
    std::string sessionID;
    std::string version;
    std::string IDFA;
    std::string deviceModel;
    std::string os;
    std::string country;
    std::string location;
    float numberInfo = 0;
    float numberInfo2 = 0;
    std::string eventDescription;
    // Absent when the caller gave none: the stored batch keeps them as null.
    std::optional<std::string> eventDescription2;
    std::optional<std::string> eventDescription3;

    TARROWIN_JSON_FIELDS(EventData, UID, DBID, gameName, sessionID, version, IDFA, deviceModel, os, country,
                         location, numberInfo, numberInfo2, eventDescription, eventDescription2,
                         eventDescription3)

    bool operator==(const EventData&) const = default;
};

}  // namespace backend
