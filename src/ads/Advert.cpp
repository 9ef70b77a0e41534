/*
 * Common ground of the ad bindings: it settles consent, starts the loading of each ad kind, keeps
 * the result actions and reports failures to the backend. Initialise is the entry point; it loads
 * ads at once if the consent question was answered before, otherwise it opens the pop-up and a
 * coroutine waits for it to close. The show methods here only log and display nothing themselves.
 * Consent is kept in the preference store, which is how the pop-up's answer reaches this class.
 */
#include "ads/Advert.h"

#include <utility>

#include "ads/BannerController.h"
#include "backend/AWS.h"
#include "platform/log/Log.h"
#include "promotions/SessionTracker.h"

namespace Pellum {

void Advert::Awake() {
    if (_adsPopup) {
        _adsPopup->SetActive(false);
    }
    // The controller learns here which facade it works with.
    if (_bannerController) {
        _bannerController->SetAdvertType(this);
    }
}

void Advert::Initialise(const Pellum::Settings& settings) {
    // Kept because the coroutine goes on after this call has returned, when the caller's reference
    // may no longer be valid.
    _settings = settings;
    if (HasSeenGDPRPopup()) {
        InitialiseAds(settings);
        return;
    }
    ShowAdsPopup();
    StartCoroutine(WaitForConsent());
}

platform::Routine Advert::WaitForConsent() {
    // Polls once per frame. A missing pop-up counts as closed, so the wait ends after the single
    // frame below.
    while (_adsPopup && _adsPopup->activeSelf()) {
        co_await platform::NextFrame();
    }
    // The answer is handed on a frame after the pop-up closed, as the pop-up's own handlers expect.
    co_await platform::NextFrame();
    // Writes back the flag just read from the same key, which leaves an answer unchanged and turns
    // a never-written one into an explicit 0.
    InitializeConsent(TargettedAdsEnabled());
    InitialiseAds(_settings);
}

bool Advert::StoredFlag(const std::string& key) const {
    // Only a stored 1 is true; a missing store, a missing key or another number is false.
    return preferences && preferences->GetInt(key, 0) == 1;
}

bool Advert::HasSeenGDPRPopup() const {
    return StoredFlag(kHasSeenGDPRPrefsKey);
}

bool Advert::TargettedAdsEnabled() const {
    return StoredFlag(_targettedAdsPrefsKey);
}

void Advert::ToggleConsent() {
    if (preferences) {
        // A flag never written reads as 0, so the first toggle turns targeting on.
        preferences->SetInt(_targettedAdsPrefsKey, TargettedAdsEnabled() ? 0 : 1);
    }
}

void Advert::CheckNativeATT() {
    // Asks the player nothing and goes straight to loading.
    InitialiseAds(_settings);
}

platform::Routine Advert::WaitForAuthTrackingStatus() {
    co_await platform::NextFrame();
    InitialiseAds(_settings);
}

void Advert::ShowAdsPopup() {
    if (_adsPopup) {
        _adsPopup->SetActive(true);
    }
}

void Advert::SetConsent(bool consent) {
    if (preferences) {
        preferences->SetInt(_targettedAdsPrefsKey, consent ? 1 : 0);
    }
}

void Advert::InitializeConsent(bool consent) {
    // Stores the targeting flag only; the flag that says the question was answered is left as it
    // is.
    SetConsent(consent);
}

// Requests one ad of each kind up front, so that one can be ready when a show call comes. The
// settings are not read here.
void Advert::InitialiseAds(const Pellum::Settings& /*settings*/) {
    platform::log::Info("Loading ADs");
    InitialiseInterstitialAds();
    InitialiseRewardedAds();
    InitialiseBannerAds();
}

void Advert::InitialiseInterstitialAds() {
    LoadInterstitial();
}

void Advert::InitialiseRewardedAds() {
    LoadRewarded();
}

void Advert::InitialiseBannerAds() {
    LoadBanner();
}

void Advert::ShowInterstitial() {
    platform::log::Info("Show Interstitial");
}

void Advert::ShowInterstitial(std::function<void()> success) {
    // The action is only kept, not run, and it replaces the one from an earlier call.
    OnInterShown = std::move(success);
    platform::log::Info("Show Interstitial");
}

void Advert::ShowRewarded() {
    platform::log::Info("Show Rewarded");
}

void Advert::ShowRewarded(const std::string& adUnit) {
    platform::log::Info("Show Rewarded: " + adUnit);
}

void Advert::ShowRewardedVideo(std::function<void()> success, std::function<void()> fail) {
    // Both actions are stored before the loaded check, because either outcome may need them. If an
    // ad is loaded they wait for its result; if not, the failure action runs before this method
    // returns, so callers must be ready for an immediate call.
    OnVideoSuccess = std::move(success);
    OnVideoFail = std::move(fail);
    const bool loaded = IsRewardedLoaded();
    platform::log::Info(std::string("Video is loaded: ") + (loaded ? "True" : "False"));
    if (loaded) {
        ShowRewarded();
        return;
    }
    platform::log::Info("No Video Loaded");
    // A copy: the action may start another video and replace the kept one.
    if (std::function<void()> failed = OnVideoFail) {
        failed();
    }
}

void Advert::OnBannerReady(const std::string& /*networkName*/, double /*ecpm*/) {
    if (_bannerController) {
        _bannerController->SetBanner();
    }
}

void Advert::OnBannerFail(const std::string& errorMessage) {
    RecordFromCurrentLocation("Banner_Request_Failed", 0, errorMessage);
}

void Advert::OnBannerClick(const std::string& networkName) {
    RecordFromCurrentLocation("Ad_Banner_Clicked", 0, networkName);
}

// The number sent is the session's count of rewarded ads seen, and the error text goes in as the
// second description. This form files the event under the location "default".
void Advert::OnVideoRequestFail(const std::string& errorMessage) {
    if (backend::AWS* aws = backend::AWS::Instance) {
        aws->RecordEvent("default", "Rewarded_Request_Failed",
                         static_cast<float>(promotions::SessionTracker::RewardedSeen()), errorMessage);
    }
    platform::log::Info("On Video Fail failed. Error: " + errorMessage);
}

// Same report for a caller that knows its location and zone; the zone goes in as the last
// argument.
void Advert::OnVideoRequestFail(const std::string& location, const std::string& zoneId,
                                const std::string& errorMessage) {
    if (backend::AWS* aws = backend::AWS::Instance) {
        aws->RecordEvent(location, "Rewarded_Request_Failed",
                         static_cast<float>(promotions::SessionTracker::RewardedSeen()), errorMessage, 0,
                         zoneId);
    }
    platform::log::Info("On Video Fail failed custom. Error: " + errorMessage);
}

// Interstitial failures carry the count of interstitials seen and are filed under the player's
// current location.
void Advert::OnInterRequestFail(const std::string& errorMessage) {
    RecordFromCurrentLocation("Inter_Request_Failed",
                              static_cast<float>(promotions::SessionTracker::IntersSeen()), errorMessage);
    platform::log::Info("On Inter Fail failed custom. Error: " + errorMessage);
}

void Advert::RecordFromCurrentLocation(const std::string& description, float numberInfo,
                                       const std::string& description2,
                                       std::optional<std::string> description3) {
    // Without a backend client the event is dropped, not queued.
    if (backend::AWS* aws = backend::AWS::Instance) {
        aws->RecordEventFromCurrentLocation(description, numberInfo, description2, 0,
                                            std::move(description3));
    }
}

void Advert::RemapReferences(const platform::CloneMap& map) {
    map.Remap(_bannerController);
    map.Remap(_adsPopup);
}

}  // namespace Pellum
