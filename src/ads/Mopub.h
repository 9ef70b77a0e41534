#pragma once

#include "ads/Advert.h"

namespace Pellum {

// A placeholder for another mediation SDK: no ad is ever loaded, so every rewarded video fails.
class Mopub : public platform::Behaviour<Mopub, Advert> {
  public:
    bool IsRewardedLoaded() override { return false; }
    bool IsInterstitialLoaded() override { return false; }
    void OnBannerReady(const std::string& networkName, double ecpm) override {
        Advert::OnBannerReady(networkName, ecpm);
    }
    void OnBannerFail(const std::string& errorMessage) override { Advert::OnBannerFail(errorMessage); }
    void ShowBanner() override {}
    void HideBanner() override {}
};

}  // namespace Pellum
