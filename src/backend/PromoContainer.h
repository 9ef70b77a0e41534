#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backend/RewardCategories.h"
#include "platform/json/Json.h"

namespace backend {

// One promotion of the remote configuration, with the settings its controller runs on.
struct PromoContainer {
    std::string promoName;
    // Replaces the configuration's qualifier for this promotion's backend calls.
    std::string qualifierOverride;
    bool isEnabled = false;
    bool shouldBeOnV2 = false;
    int32_t requiredToPlay = 0;
    std::vector<RewardCategories> rewards;
    TARROWIN_JSON_FIELDS(PromoContainer, promoName, qualifierOverride, isEnabled, shouldBeOnV2,
                         requiredToPlay, rewards)
    bool operator==(const PromoContainer&) const = default;
};

}  // namespace backend
