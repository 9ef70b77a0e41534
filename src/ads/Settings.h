#pragma once

#include <string>

namespace Pellum {

// Identifiers of another mediation SDK, set with the ad-card component; the binding in use here
// ignores them.
struct Settings {
    std::string AdmostApplicationId_Android;
    std::string AdmostApplicationId_IOS;
    std::string AdmostInterstitialId_Android;
    std::string AdmostInterstitialId_IOS;
    std::string AdmostRewardedId_Android;
    std::string AdmostRewardedId_IOS;
    std::string AdmostBannerID_Android;
    std::string AdmostBannerID_IOS;
};

}  // namespace Pellum
