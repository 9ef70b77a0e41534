#pragma once

#include <optional>
#include <string_view>

namespace platform::ads {

// How the local ad network behaves: how long a load takes, how often loads and displays fail, and how
// long an ad runs. The defaults load and show every ad.
struct LocalAdNetworkSettings {
    // Seconds from a load request to its answer: real time in a window, game time when headless (the
    // network reads the world's clock, which a headless run steps virtually).
    double loadDelaySeconds = 0.5;
    // Chance, from 0 to 1, that a load finds no ad.
    double loadFailureRate = 0;
    // Chance, from 0 to 1, that a loaded ad fails to show.
    double displayFailureRate = 0;
    // Reported with every failure.
    int errorCode = 204;
    // A rewarded ad's countdown to its reward.
    double adLengthSeconds = 5;
    // An interstitial can be closed after this long.
    double interstitialCloseDelaySeconds = 2;

    // The quick presets of the game's --ads option: "normal" (the defaults), "slow" (loads take 5 s)
    // and "fail" (every load and display fails). None for another name.
    static std::optional<LocalAdNetworkSettings> ForMode(std::string_view mode);
};

}  // namespace platform::ads
