#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ads/AdMediation.h"
#include "platform/core/MainThreadQueue.h"

namespace platform::ads {

// The ad mediation for tests of game code: which units have an ad ready is set by hand, every call is
// recorded, and events are raised when the test says so. Events travel through the MainThreadQueue
// like a real SDK's, so they arrive in a later frame.
class ScriptedAdMediation final : public AdMediation {
  public:
    explicit ScriptedAdMediation(MainThreadQueue& mainThread);

    // ---- readiness
    // When true, Initialise raises `initialised` by itself.
    bool answerInitialise = true;
    void SetInterstitialReady(const std::string& adUnit, bool ready);
    void SetRewardedReady(const std::string& adUnit, bool ready);

    // ---- raising events (delivered in a later frame)
    void Raise(AdEvent& event, const std::string& adUnit);
    void Raise(AdErrorEvent& event, const std::string& adUnit, AdError error);
    void RaiseDisplayFailed(FullScreenEvents& events, const std::string& adUnit, AdError error);
    void RaiseInitialised();

    // ---- what the game asked
    std::string key;
    std::string userId;
    int initialiseCalls = 0;
    // Every SetConsent, in order.
    std::vector<bool> consents;
    std::vector<std::string> interstitialLoads;
    std::vector<std::string> rewardedLoads;
    std::vector<std::string> interstitialShows;
    std::vector<std::string> rewardedShows;
    std::vector<std::string> bannersCreated;
    std::optional<BannerPosition> bannerPosition;
    std::optional<Color> bannerColour;
    // Whether the banner was last shown (true) or hidden (false); none before either.
    std::optional<bool> bannerVisible;
    int debuggerOpened = 0;

    void SetKey(std::string newKey) override { key = std::move(newKey); }
    void SetUserId(std::string newUserId) override { userId = std::move(newUserId); }
    void Initialise() override;
    bool IsInitialised() const override { return initialised_; }
    void SetConsent(bool consented) override { consents.push_back(consented); }

    void LoadInterstitial(const std::string& adUnit) override { interstitialLoads.push_back(adUnit); }
    bool IsInterstitialReady(const std::string& adUnit) const override {
        return readyInterstitials_.contains(adUnit);
    }
    // A shown ad is used up.
    void ShowInterstitial(const std::string& adUnit) override;

    void LoadRewarded(const std::string& adUnit) override { rewardedLoads.push_back(adUnit); }
    bool IsRewardedReady(const std::string& adUnit) const override { return readyRewarded_.contains(adUnit); }
    void ShowRewarded(const std::string& adUnit) override;

    void CreateBanner(const std::string& adUnit, BannerPosition position) override;
    void SetBannerColour(const std::string& /*adUnit*/, Color colour) override { bannerColour = colour; }
    void ShowBanner(const std::string& /*adUnit*/) override { bannerVisible = true; }
    void HideBanner(const std::string& /*adUnit*/) override { bannerVisible = false; }
    void ShowDebugger() override { ++debuggerOpened; }

  private:
    void Post(std::function<void()> task);

    MainThreadQueue& mainThread_;
    bool initialised_ = false;
    std::set<std::string, std::less<>> readyInterstitials_;
    std::set<std::string, std::less<>> readyRewarded_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace platform::ads
