#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/log/Log.h"

namespace ads {

// The ad facade that every ad goes through. Only what the lobby's extra-cards offer uses is here so
// far; the ad mediation fills the rest in, with the binding that loads and shows real ads.
class Advert : public platform::Component {
  public:
    // Reported with rewarded-ad analytics events.
    std::string RewardNetwork;

    virtual bool IsRewardedLoaded() = 0;
    virtual void LoadRewarded() {}
    // `success` runs when the player watched the ad to its reward; `fail` otherwise. Either may be
    // empty.
    virtual void ShowRewardedVideo(std::function<void()> success, std::function<void()> fail) = 0;

    // The consent pop-up and the stored targeted-ads choice belong to the consent gate, which is
    // not in this build yet: until then the settings screen's buttons reach these and say so.
    virtual void ShowConsentPopUp() { platform::log::Info("Ads - no consent pop-up in this build"); }
    virtual void ToggleConsent() { platform::log::Info("Ads - no targeted-ads consent in this build"); }

  protected:
    Advert() = default;
    Advert(const Advert&) = default;
};

}  // namespace ads
