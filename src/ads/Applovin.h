#pragma once

#include <functional>
#include <string>

#include "ads/Advert.h"
#include "platform/ads/AdMediation.h"
#include "platform/engine/Math.h"
#include "platform/engine/Signal.h"

namespace Pellum {

// The facade bound to the mediation SDK: it initialises the SDK with the player's id and consent,
// keeps one interstitial and one rewarded ad loaded (loading again after every show and failure),
// creates the banner, and turns the SDK's events into the facade's actions.
class Applovin : public platform::Behaviour<Applovin, Advert> {
  public:
    static constexpr double kLoadRetrySeconds = 3;

    std::string ApplovinKey;
    std::string ApplovinInterstitialAdUnitId_Android;
    std::string ApplovinInterstitialAdUnitId_IOS;
    std::string ApplovinRewardedAdUnitId_Android;
    std::string ApplovinRewardedAdUnitId_IOS;
    std::string ApplovinBannerAdUnitId_Android;
    std::string ApplovinBannerAdUnitId_IOS;
    platform::Color _bannerBackgroundColor;

    // The SDK; lives for the whole run.
    platform::ads::AdMediation* mediation = nullptr;
    // Whether the app runs on an iPhone (the iOS ad units are used there).
    bool runsOnIPhone = false;
    // The player's user id, read when the SDK is initialised.
    std::function<std::string()> userId;

    const std::string& ApplovinInterstitialAdUnitId() const;
    const std::string& ApplovinRewardedAdUnitId() const;
    const std::string& ApplovinBannerAdUnitId() const;

    // A developer action: the SDK's mediation debugger.
    void ShowDebugger();

    void InitialiseAds(const Pellum::Settings& settings) override;
    void InitialiseInterstitialAds() override;
    void InitialiseRewardedAds() override;
    void InitialiseBannerAds() override;
    void LoadInterstitial() override;
    void LoadRewarded() override;
    void ShowInterstitial() override;
    void ShowInterstitial(std::function<void()> success) override;
    void ShowRewarded() override;
    void ShowRewarded(const std::string& adUnit) override;
    bool IsRewardedLoaded() override;
    bool IsInterstitialLoaded() override;
    void ShowBanner() override;
    void HideBanner() override;

  protected:
    void OnDestroy() override;

  private:
    const std::string& _interstitialAdUnitId() const { return ApplovinInterstitialAdUnitId(); }
    const std::string& _rewardedAdUnitId() const { return ApplovinRewardedAdUnitId(); }
    const std::string& _bannerAdUnitId() const { return ApplovinBannerAdUnitId(); }
    const std::string& _key() const { return ApplovinKey; }

    void OnSdkInitialised();
    platform::Routine LoadAfter(double seconds, bool rewarded);
    static std::string DescribeFailure(const platform::ads::AdError& error);

    platform::Connection initialisedConnection_;
    std::vector<platform::Connection> adConnections_;
};

}  // namespace Pellum
