#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/AWSEventSettings.h"
#include "backend/AdTrigger.h"
#include "backend/EventProperties.h"
#include "backend/ShowTimes.h"
#include "backend/StatsSettings.h"
#include "backend/currency.h"
#include "platform/json/Json.h"

namespace backend {

// The player's game settings as the backend sends them. Every member may be missing from the answer
// and then keeps its default here.
struct settings {
    // Not used by the game.
    int32_t spinsPerMachine = 0;
    // Extra cards a rewarded ad unlocks.
    int32_t objectsAfterAdWatched = 0;
    // Not used by the game.
    int32_t amountOfAdRefreshes = 0;
    // Not used by the game.
    int32_t dailyRefreshAmounts = 0;
    // Money needed for a cash-out.
    float minimumCashoutAmount = 0;
    // Tokens needed for a voucher.
    int32_t coinsPerVoucher = 0;
    bool showInviteFriendAchievement = false;
    std::vector<currency> currencies;
    // Times of day of the card refreshes, four digits, hour first ("0600").
    std::vector<std::string> refreshTimes;
    std::vector<ShowTimes> whenToShowAds;
    std::vector<AdTrigger> adTriggers;
    // None: the analytics recorder keeps collecting events and sends none.
    std::optional<AWSEventSettings> awsEventSettings;
    std::optional<StatsSettings> statsSettings;
    std::vector<EventProperties> cpaEvents;

    TARROWIN_JSON_FIELDS(settings, spinsPerMachine, objectsAfterAdWatched, amountOfAdRefreshes,
                         dailyRefreshAmounts, minimumCashoutAmount, coinsPerVoucher,
                         showInviteFriendAchievement, currencies, refreshTimes, whenToShowAds, adTriggers,
                         awsEventSettings, statsSettings, cpaEvents)

    bool operator==(const settings&) const = default;
};

}  // namespace backend
