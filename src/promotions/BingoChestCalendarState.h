#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/Json.h"
#include "promotions/AdventResult.h"
#include "promotions/rewardAmounts.h"

namespace promotions {

// One cycle of the calendar. The dates are the backend's, "year-month-day" in decimal integers; the
// time of the last free chest has its parts at fixed places ("2024-03-05T12:00:00").
struct BingoChestCalendarState {
    int32_t currentItemCount = 0;
    int32_t tokensEarned = 0;
    bool hasBeenNotified = false;
    float moneyEarned = 0;
    bool canOpenFreeChest = false;
    bool isPromoComplete = false;
    rewardAmounts promoCompleteReward;
    std::vector<AdventResult> days;
    std::string currentDate;
    int32_t doorsOpened = 0;
    std::string cycleStartDate;
    std::string cycleEndDate;
    bool canOpenChestsWithRV = false;
    std::string lastDateAndTimeClaimed;
    TARROWIN_JSON_FIELDS(BingoChestCalendarState, currentItemCount, tokensEarned, hasBeenNotified,
                         moneyEarned, canOpenFreeChest, isPromoComplete, promoCompleteReward, days,
                         currentDate, doorsOpened, cycleStartDate, cycleEndDate, canOpenChestsWithRV,
                         lastDateAndTimeClaimed)
    bool operator==(const BingoChestCalendarState&) const = default;
};

}  // namespace promotions
