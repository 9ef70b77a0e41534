#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdMediation.h"
#include "platform/ads/LocalAdNetworkSettings.h"
#include "platform/core/MainThreadQueue.h"

namespace platform::ads {

// An ad network inside the game, so that ads load, show and fail without an outside service. Loads
// answer after the configured delay; a shown ad is a full-screen ad that the game's ad screen draws
// from `shown()` and closes through Close(); the banner is a strip the same screen draws while
// BannerShown().
//
// Time comes from `clock` (the world's real time: the wall clock in a window, the virtual clock when
// headless), read in Advance(), which the ad screen calls once per frame. Events travel through the
// MainThreadQueue, so they reach the game in a later frame, as an SDK's would.
class LocalAdNetwork final : public AdMediation {
  public:
    using Clock = std::function<double()>;
    static constexpr const char* kNetworkName = "Local";

    enum class AdKind { Interstitial, Rewarded };

    struct ShownAd {
        AdKind kind;
        std::string adUnit;
        double secondsShown = 0;
        // Rewarded: the reward has been earned.
        bool rewarded = false;
        bool closeable = false;
        // Rewarded: whole seconds left to the reward, counted up (5 for 4.2 s left).
        int secondsToReward = 0;
    };

    LocalAdNetwork(MainThreadQueue& mainThread, Clock clock, LocalAdNetworkSettings settings = {});

    const LocalAdNetworkSettings& settings() const { return settings_; }

    // Answers the loads that are due and moves the shown ad on.
    void Advance();

    const std::optional<ShownAd>& shown() const { return shown_; }
    // The close button: ends the shown ad once it may be closed; false when it may not.
    bool Close();
    // A tap on the shown ad.
    void Click();

    bool BannerShown() const;
    Color bannerColour() const { return banner_ ? banner_->colour : Color(); }
    bool consent() const { return consent_; }

    void SetKey(std::string key) override { key_ = std::move(key); }
    void SetUserId(std::string userId) override { userId_ = std::move(userId); }
    void Initialise() override;
    bool IsInitialised() const override { return initialised_; }
    void SetConsent(bool consented) override;

    void LoadInterstitial(const std::string& adUnit) override { Load(interstitials_, adUnit); }
    bool IsInterstitialReady(const std::string& adUnit) const override {
        return Ready(interstitials_, adUnit);
    }
    void ShowInterstitial(const std::string& adUnit) override { Show(AdKind::Interstitial, adUnit); }

    void LoadRewarded(const std::string& adUnit) override { Load(rewarded_, adUnit); }
    bool IsRewardedReady(const std::string& adUnit) const override { return Ready(rewarded_, adUnit); }
    void ShowRewarded(const std::string& adUnit) override { Show(AdKind::Rewarded, adUnit); }

    void CreateBanner(const std::string& adUnit, BannerPosition position) override;
    void SetBannerColour(const std::string& adUnit, Color colour) override;
    void ShowBanner(const std::string& adUnit) override;
    void HideBanner(const std::string& adUnit) override;

    void ShowDebugger() override;

  private:
    enum class LoadState { Loading, Ready };
    struct Slot {
        LoadState state = LoadState::Loading;
        double due = 0;
    };
    using Slots = std::map<std::string, Slot, std::less<>>;

    struct Banner {
        std::string adUnit;
        BannerPosition position = BannerPosition::BottomCenter;
        Color colour;
        std::optional<double> loadDue;
        bool loaded = false;
        bool visible = false;
    };

    void Load(Slots& slots, const std::string& adUnit);
    static bool Ready(const Slots& slots, const std::string& adUnit);
    void Show(AdKind kind, const std::string& adUnit);
    void AnswerLoads(Slots& slots, FullScreenEvents& events, double now);
    bool Fails(double rate);
    AdError LoadError() const;
    AdError DisplayError() const;
    AdInfo InfoFor(const std::string& adUnit) const;
    FullScreenEvents& EventsOf(AdKind kind) {
        return kind == AdKind::Rewarded ? rewardedEvents : interstitialEvents;
    }
    void Post(std::function<void()> task);

    MainThreadQueue& mainThread_;
    Clock clock_;
    LocalAdNetworkSettings settings_;
    std::string key_;
    std::string userId_;
    bool initialised_ = false;
    bool consent_ = false;
    Slots interstitials_;
    Slots rewarded_;
    std::optional<ShownAd> shown_;
    double shownSince_ = 0;
    std::optional<Banner> banner_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace platform::ads
