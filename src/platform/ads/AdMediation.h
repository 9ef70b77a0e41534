#pragma once

#include <string>

#include "platform/ads/AdError.h"
#include "platform/ads/AdInfo.h"
#include "platform/engine/Math.h"
#include "platform/engine/Signal.h"

namespace platform::ads {

enum class BannerPosition { TopCenter, BottomCenter };

// The ad mediation SDK as the ad facade uses it: key and user id, initialisation with its completion
// event, consent, and for interstitial and rewarded ads load / is-ready / show with their events, and
// a banner that is created once and then shown and hidden.
//
// The SDK lives for the whole run, across scene loads. Every event is raised on the main thread in a
// frame after the call that caused it, never inside that call, so a listener may call back into the
// SDK. Listeners keep their Connection as a member, so a destroyed component is never called.
class AdMediation {
  public:
    using AdEvent = Signal<const std::string& /*adUnit*/, const AdInfo&>;
    using AdErrorEvent = Signal<const std::string& /*adUnit*/, const AdError&>;

    struct FullScreenEvents {
        AdEvent loaded;
        AdErrorEvent loadFailed;
        AdEvent displayed;
        Signal<const std::string& /*adUnit*/, const AdError&, const AdInfo&> displayFailed;
        AdEvent clicked;
        // The player closed the ad.
        AdEvent hidden;
        // Rewarded ads only: the ad was watched long enough to earn its reward.
        AdEvent receivedReward;
    };

    struct BannerEvents {
        AdEvent loaded;
        AdErrorEvent loadFailed;
    };

    AdMediation() = default;
    AdMediation(const AdMediation&) = delete;
    AdMediation& operator=(const AdMediation&) = delete;
    virtual ~AdMediation() = default;

    // Raised once an initialisation has ended.
    Signal<> initialised;
    FullScreenEvents interstitialEvents;
    FullScreenEvents rewardedEvents;
    BannerEvents bannerEvents;

    virtual void SetKey(std::string key) = 0;
    virtual void SetUserId(std::string userId) = 0;
    // Raises `initialised` when done; a second call while initialised raises it again.
    virtual void Initialise() = 0;
    virtual bool IsInitialised() const = 0;
    // Whether the player allowed targeted ads.
    virtual void SetConsent(bool consented) = 0;

    virtual void LoadInterstitial(const std::string& adUnit) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnit) const = 0;
    virtual void ShowInterstitial(const std::string& adUnit) = 0;

    virtual void LoadRewarded(const std::string& adUnit) = 0;
    virtual bool IsRewardedReady(const std::string& adUnit) const = 0;
    virtual void ShowRewarded(const std::string& adUnit) = 0;

    // The banner loads once created and stays hidden until shown.
    virtual void CreateBanner(const std::string& adUnit, BannerPosition position) = 0;
    virtual void SetBannerColour(const std::string& adUnit, Color colour) = 0;
    virtual void ShowBanner(const std::string& adUnit) = 0;
    virtual void HideBanner(const std::string& adUnit) = 0;

    // The mediation's own screen of networks and test ads, for developers.
    virtual void ShowDebugger() = 0;
};

}  // namespace platform::ads
