#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/Json.h"

namespace promotions {

// The outside links of a task, one per phone system; this client opens the Android one.
struct ConditionInfo {
    std::string ios;
    std::string android;
    TARROWIN_JSON_FIELDS(ConditionInfo, ios, android)
};

// What completes an achievement: "external_link", "progress" towards `amount`, or a kind the
// client only lists.
struct Condition {
    std::string eventKey;
    std::string type;
    int32_t amount = 0;
    ConditionInfo info;
    TARROWIN_JSON_FIELDS(Condition, eventKey, type, amount, info)
};

// One thing an achievement pays; the first one's info is its tokens, as decimal text.
struct Reward {
    std::string type;
    std::string info;
    TARROWIN_JSON_FIELDS(Reward, type, info)
};

struct Achievement {
    std::string key;
    std::string title;
    std::string description;
    // The section it is listed in, and that section's title.
    std::string groupName;
    Condition condition;
    std::vector<Reward> rewards;
    int32_t progress = 0;
    bool isClaimed = false;
    bool isComplete = false;
    TARROWIN_JSON_FIELDS(Achievement, key, title, description, groupName, condition, rewards, progress,
                         isClaimed, isComplete)
};

}  // namespace promotions
