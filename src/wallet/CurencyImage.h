#pragma once

#include <string>

namespace wallet {

// The artwork of one supported currency, by picture name.
struct CurencyImage {
    // The currency code it belongs to ("USD").
    std::string name;
    // The icon of menus, the cash-out form and reward pop-ups.
    std::string menuImages;
    // The money symbol on the reels and on the cash-out screen.
    std::string normalImage;
    // The money symbol's jackpot highlight.
    std::string glowingImage;

    bool operator==(const CurencyImage&) const = default;
};

}  // namespace wallet
