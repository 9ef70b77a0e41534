#pragma once

#include <string>
#include <utility>

namespace platform::ads {

// What the mediation reports about an ad it loaded or showed.
struct AdInfo {
    std::string adUnitIdentifier;
    // The network that filled the ad.
    std::string networkName;
    std::string placement;
    double revenue = 0;

    static AdInfo Of(std::string adUnit, std::string network) {
        AdInfo info;
        info.adUnitIdentifier = std::move(adUnit);
        info.networkName = std::move(network);
        return info;
    }
};

}  // namespace platform::ads
