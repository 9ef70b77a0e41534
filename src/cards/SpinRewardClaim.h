#pragma once

#include <cstdint>
#include <string>

#include "platform/json/Record.h"

namespace cards {

// The claim of one spin's reward, sent as the reels start. `amount` travels as the plain text of the
// float.
struct SpinRewardClaim {
    std::string FBid;
    std::string machineName;
    // The spin's index within the card, from 0.
    int32_t machineSpinNumber = 0;
    // As dealt, after a scheduled money win replaced the outcome.
    int32_t winType = 0;
    std::string amount;

    TARROWIN_JSON_FIELDS(SpinRewardClaim, FBid, machineName, machineSpinNumber, winType, amount)
};

}  // namespace cards
