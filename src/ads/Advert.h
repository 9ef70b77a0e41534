#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ads/Settings.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Routine.h"
#include "platform/log/Log.h"
#include "platform/storage/PreferenceStore.h"

namespace ads {
class BannerController;
}

namespace Pellum {

// The facade every ad goes through, so that nothing else talks to a mediation SDK. A subclass binds it
// to one SDK. It also owns the consent that the consent pop-up stores and the SDK is given.
class Advert : public platform::Component {
  public:
    static constexpr const char* kHasSeenGDPRPrefsKey = "hasSeenGDPR";

    // ---- settings
    Pellum::Settings Settings;
    // Reported with interstitial and rewarded analytics events.
    std::string InterNetwork;
    std::string RewardNetwork;
    platform::Ref<ads::BannerController> _bannerController;
    // The consent pop-up.
    platform::Ref<platform::GameObject> _adsPopup;
    std::string _targettedAdsPrefsKey = "targetedAdsEnabled";
    platform::PreferenceStore* preferences = nullptr;

    // Kept by the calls that take them and never cleared: the next call replaces them.
    std::function<void()> OnInterShown;
    std::function<void()> OnVideoSuccess;
    std::function<void()> OnVideoFail;

    // Called once, when the ad-card component starts: initialises the ads at once when the consent
    // pop-up has been answered before, else shows it and initialises one frame after it closes.
    void Initialise(const Pellum::Settings& settings);

    bool HasSeenGDPRPopup() const;
    bool TargettedAdsEnabled() const;
    // The settings screen's consent switch.
    void ToggleConsent();

    // There is no tracking-authorisation step on this platform: these go straight on to the ads.
    void CheckNativeATT();
    static bool IsIos14() { return false; }
    platform::Routine WaitForAuthTrackingStatus();

    // ---- the binding's operations, in their slot order
    virtual void Unsubscribe() {}
    virtual void ShowAdsPopup();
    virtual void SetConsent(bool consent);
    virtual void InitialiseAds(const Pellum::Settings& settings);
    virtual void InitializeConsent(bool consent);
    virtual void InitialiseInterstitialAds();
    virtual void InitialiseRewardedAds();
    virtual void InitialiseBannerAds();
    virtual void LoadInterstitial() {}
    virtual void LoadRewarded() {}
    virtual void LoadBanner() {}
    virtual void LoadBanner(bool /*showWhenLoaded*/) {}
    virtual void ShowBanner() {}
    virtual void ShowInterstitial();
    virtual void ShowInterstitial(std::function<void()> success);
    virtual void ShowRewarded();
    virtual void ShowRewarded(const std::string& adUnit);
    virtual bool IsRewardedLoaded() = 0;
    virtual bool IsInterstitialLoaded() = 0;
    // `success` runs when the rewarded ad pays its reward, `fail` when it closes or none is loaded
    // (so a watched ad runs both); either may be empty.
    virtual void ShowRewardedVideo(std::function<void()> success, std::function<void()> fail);
    virtual void HideBanner() {}
    virtual void OnBannerReady(const std::string& networkName, double ecpm);
    virtual void OnBannerFail(const std::string& errorMessage);
    virtual void OnBannerClick(const std::string& networkName);

    // For bindings that report failed loads this way; the one in use does not.
    void OnVideoRequestFail(const std::string& errorMessage);
    void OnVideoRequestFail(const std::string& location, const std::string& zoneId,
                            const std::string& errorMessage);
    void OnInterRequestFail(const std::string& errorMessage);

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    Advert() = default;
    Advert(const Advert&) = default;

    void Awake() override;
    // Records an analytics event from the analytics recorder's current location.
    static void RecordFromCurrentLocation(const std::string& description, float numberInfo,
                                          const std::string& description2,
                                          std::optional<std::string> description3 = std::nullopt);

    Pellum::Settings _settings;

  private:
    platform::Routine WaitForConsent();
    bool StoredFlag(const std::string& key) const;
};

}  // namespace Pellum
