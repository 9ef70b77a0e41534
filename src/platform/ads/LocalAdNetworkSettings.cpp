/*
 * Maps a mode name, matched exactly, to the default settings with a few fields changed, so "slow"
 * keeps the failure rates and "fail" keeps the load delay.
 */
#include "platform/ads/LocalAdNetworkSettings.h"

namespace platform::ads {

std::optional<LocalAdNetworkSettings> LocalAdNetworkSettings::ForMode(std::string_view mode) {
    LocalAdNetworkSettings settings;
    if (mode == "normal") {
        return settings;
    }
    if (mode == "slow") {
        settings.loadDelaySeconds = 5;
        return settings;
    }
    if (mode == "fail") {
        settings.loadFailureRate = 1;
        settings.displayFailureRate = 1;
        return settings;
    }
    return std::nullopt;
}

}  // namespace platform::ads
