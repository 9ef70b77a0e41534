#pragma once

#include "ads/Advert.h"

namespace Pellum {

// A placeholder for another mediation SDK: no ad is ever loaded, so every rewarded video fails.
class Admost : public platform::Behaviour<Admost, Advert> {
  public:
    bool IsRewardedLoaded() override { return false; }
    bool IsInterstitialLoaded() override { return false; }
    void OnBannerReady(const std::string& networkName, double ecpm) override;
    void OnBannerFail(const std::string& errorMessage) override { Advert::OnBannerFail(errorMessage); }
    void OnBannerClick(const std::string& networkName) override { Advert::OnBannerClick(networkName); }
    void ShowBanner() override {}
    void HideBanner() override {}
};

}  // namespace Pellum
