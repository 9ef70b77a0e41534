#pragma once

#include "platform/json/Json.h"
#include "promotions/BingoChestPromoState.h"
#include "wallet/Wallet.h"

namespace promotions {

// Every answer of the promotion's function: the state and the wallet after the call.
struct BingoChestsReturnObject {
    BingoChestPromoState promoState;
    wallet::Wallet wallet;
    TARROWIN_JSON_FIELDS(BingoChestsReturnObject, promoState, wallet)
};

}  // namespace promotions
