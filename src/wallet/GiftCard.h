#pragma once

#include <cstdint>
#include <string>

namespace wallet {

// A gift card the tokens can be traded for, set with the gift card screens. `cardName` is the name
// the backend knows it by.
struct GiftCard {
    std::string cardName;
    std::string spriteName;
    int32_t coinCost = 0;
    // The shown title; the currency symbol is put before it once it is shown.
    std::string desplayName;
};

}  // namespace wallet
