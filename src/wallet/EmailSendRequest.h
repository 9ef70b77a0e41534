#pragma once

#include <optional>
#include <string>

#include "platform/json/Json.h"

namespace wallet {

// A claim of the cash-out form or of a gift card. It carries no address: the backend pays to the
// e-mail it has stored for the player.
struct EmailSendRequest {
    bool IsDebug = false;
    std::string FBid;
    std::string gameName;
    // "Tokens", "RealMoney" or "GiftCard".
    std::string claimType;
    // The gift card's name for "GiftCard"; unset otherwise.
    std::optional<std::string> prizeInfo;
    std::optional<std::string> tradeType;
    std::optional<std::string> claimAmount;

    TARROWIN_JSON_FIELDS(EmailSendRequest, IsDebug, FBid, gameName, claimType, prizeInfo, tradeType,
                         claimAmount)
};

}  // namespace wallet
