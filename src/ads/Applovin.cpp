/*
 * Runs the ads in two stages: InitialiseAds sets up the SDK and waits for its report, then
 * OnSdkInitialised passes on a stored consent and hands over to the facade's own initialisation.
 * The interstitial and rewarded set-up methods subscribe to the SDK's events and ask for a first
 * ad. From there the events keep the cycle going: a closed ad or a failed display loads the next
 * one at once, a failed load tries again after kLoadRetrySeconds. The handlers capture this, so
 * their connections are held as members until OnDestroy.
 */
#include "ads/Applovin.h"

#include <fmt/format.h>

#include "backend/GameSettings.h"
#include "platform/log/Log.h"
#include "promotions/SessionTracker.h"

namespace Pellum {

using platform::ads::AdError;
using platform::ads::AdInfo;

// Returns a reference to the field itself, chosen on each call, so a changed id or runsOnIPhone
// counts from the next SDK call on.
const std::string& Applovin::ApplovinInterstitialAdUnitId() const {
    return runsOnIPhone ? ApplovinInterstitialAdUnitId_IOS : ApplovinInterstitialAdUnitId_Android;
}

const std::string& Applovin::ApplovinRewardedAdUnitId() const {
    return runsOnIPhone ? ApplovinRewardedAdUnitId_IOS : ApplovinRewardedAdUnitId_Android;
}

const std::string& Applovin::ApplovinBannerAdUnitId() const {
    return runsOnIPhone ? ApplovinBannerAdUnitId_IOS : ApplovinBannerAdUnitId_Android;
}

void Applovin::ShowDebugger() {
    if (mediation) {
        mediation->ShowDebugger();
    }
}

void Applovin::InitialiseAds(const Pellum::Settings& settings) {
    platform::log::Info("Initialising MAX Ads");
    _settings = settings;
    // Without an SDK the start ends here, so OnSdkInitialised never runs and the facade's own
    // initialisation is not reached.
    if (!mediation) {
        platform::log::Error("Initialising MAX Ads: there is no mediation SDK, so no ad will load");
        return;
    }
    mediation->SetKey(_key());
    // The game's name is joined to the player's id: "p1" in a game named "G" gives "p1#G", and an
    // unset userId gives "#G".
    mediation->SetUserId((userId ? userId() : std::string()) + "#" + backend::GameSettings::gameName);
    // Connected before Initialise, so that a report made during that call is not missed.
    initialisedConnection_ = mediation->initialised.Connect([this] { OnSdkInitialised(); });
    mediation->Initialise();
}

void Applovin::OnSdkInitialised() {
    // Initialised once per start; a later report (another initialisation) must not subscribe twice.
    initialisedConnection_.Disconnect();
    // A player who has not answered the pop-up has no stored choice to pass on, so the SDK is told
    // nothing here. An answer is sent before any ad is requested below.
    if (HasSeenGDPRPopup()) {
        mediation->SetConsent(TargettedAdsEnabled());
    }
    // The qualified call runs the base version with the settings kept by InitialiseAds; an
    // unqualified one would come back to this class and initialise the SDK again.
    Advert::InitialiseAds(_settings);
}

// Needs mediation to be set. Every handler is connected before the first load at the end, so that
// the outcome of that load is already handled.
void Applovin::InitialiseInterstitialAds() {
    auto& events = mediation->interstitialEvents;
    adConnections_.push_back(
        events.loadFailed.Connect([this](const std::string& adUnit, const AdError& error) {
            InterNetwork = adUnit;
            platform::log::Info(fmt::format("Inter Failed-> code: {0}, message: {1}, info: {2}", error.code,
                                            error.message, error.adLoadFailureInfo) +
                                DescribeFailure(error));
            // Each failed load starts one delayed retry, with no limit on their number and no
            // growing delay: while loads keep failing, the next request follows 3 seconds after
            // each failure.
            StartCoroutine(LoadAfter(kLoadRetrySeconds, false));
        }));
    adConnections_.push_back(
        events.displayFailed.Connect([this](const std::string& /*adUnit*/, const AdError& /*error*/,
                                            const AdInfo& /*info*/) { LoadInterstitial(); }));
    // The session's count, which the failure events report.
    adConnections_.push_back(
        events.displayed.Connect([](const std::string& /*adUnit*/, const AdInfo& /*info*/) {
            promotions::SessionTracker::SetIntersSeen(promotions::SessionTracker::IntersSeen() + 1);
        }));
    adConnections_.push_back(events.hidden.Connect([this](const std::string& adUnit, const AdInfo& /*info*/) {
        InterNetwork = adUnit;
        // OnInterShown runs when the ad closes, not when it appears. It is called through a copy,
        // because the action may itself replace OnInterShown, which would destroy the function
        // while it runs.
        if (std::function<void()> shown = OnInterShown) {
            shown();
        }
        LoadInterstitial();
    }));
    LoadInterstitial();
}

// Follows the interstitial pattern, but with two actions: OnVideoSuccess on the reward and
// OnVideoFail on the close.
void Applovin::InitialiseRewardedAds() {
    auto& events = mediation->rewardedEvents;
    adConnections_.push_back(
        events.loadFailed.Connect([this](const std::string& /*adUnit*/, const AdError& /*error*/) {
            StartCoroutine(LoadAfter(kLoadRetrySeconds, true));
        }));
    adConnections_.push_back(events.displayFailed.Connect(
        [this](const std::string& adUnit, const AdError& error, const AdInfo& /*info*/) {
            RewardNetwork = adUnit;
            platform::log::Info(fmt::format("Rewarded display failed-> code: {0}, message: {1}, info: {2}",
                                            error.code, error.message, error.adLoadFailureInfo) +
                                DescribeFailure(error));
            LoadRewarded();
        }));
    adConnections_.push_back(
        events.displayed.Connect([](const std::string& /*adUnit*/, const AdInfo& /*info*/) {
            promotions::SessionTracker::SetRewardedSeen(promotions::SessionTracker::RewardedSeen() + 1);
        }));
    adConnections_.push_back(
        events.receivedReward.Connect([this](const std::string& /*adUnit*/, const AdInfo& /*info*/) {
            platform::log::Info("Rewarded finished, give reward");
            // Copied before the call for the same reason as OnInterShown: the action may start
            // another rewarded video and so replace the field.
            if (std::function<void()> success = OnVideoSuccess) {
                success();
            }
        }));
    adConnections_.push_back(
        events.hidden.Connect([this](const std::string& /*adUnit*/, const AdInfo& /*info*/) {
            // Reached on every close, after a paid reward too, so this log text alone does not
            // tell that the reward was withheld.
            platform::log::Info("reward Cancelled, don't give reward");
            if (std::function<void()> failed = OnVideoFail) {
                failed();
            }
            LoadRewarded();
        }));
    LoadRewarded();
}

void Applovin::InitialiseBannerAds() {
    // The banner's loaded and load-failed events need nothing: it shows only when the switch says so.
    mediation->CreateBanner(_bannerAdUnitId(), platform::ads::BannerPosition::BottomCenter);
    // Colours the banner just created, which is found by the same ad unit id.
    mediation->SetBannerColour(_bannerAdUnitId(), _bannerBackgroundColor);
}

void Applovin::LoadInterstitial() {
    if (mediation) {
        mediation->LoadInterstitial(_interstitialAdUnitId());
    }
}

void Applovin::LoadRewarded() {
    if (mediation) {
        mediation->LoadRewarded(_rewardedAdUnitId());
    }
}

void Applovin::ShowInterstitial() {
    platform::log::Info("showing inter applovin");
    // With no ad ready the call ends without a word to the caller. A ready ad also implies that
    // mediation is set, which the last line of the method relies on.
    if (!IsInterstitialLoaded()) {
        return;
    }
    platform::log::Info("showing inter applovin loaded");
    Advert::ShowInterstitial();
    mediation->ShowInterstitial(_interstitialAdUnitId());
}

void Applovin::ShowInterstitial(std::function<void()> success) {
    platform::log::Info("showing inter applovin");
    if (!IsInterstitialLoaded()) {
        return;
    }
    platform::log::Info("showing inter applovin loaded");
    // The base takes the action before the SDK shows the ad, so it is in place when the hidden
    // event looks for it. When no ad was ready, this is not reached and the earlier action stays.
    Advert::ShowInterstitial(std::move(success));
    mediation->ShowInterstitial(_interstitialAdUnitId());
}

void Applovin::ShowRewarded() {
    if (!IsRewardedLoaded()) {
        return;
    }
    Advert::ShowRewarded();
    mediation->ShowRewarded(_rewardedAdUnitId());
}

void Applovin::ShowRewarded(const std::string& adUnit) {
    if (!IsRewardedLoaded()) {
        return;
    }
    // adUnit goes to the base only; the SDK is asked for the platform's rewarded unit, the one
    // LoadRewarded fills and IsRewardedLoaded checks.
    Advert::ShowRewarded(adUnit);
    mediation->ShowRewarded(_rewardedAdUnitId());
}

bool Applovin::IsRewardedLoaded() {
    return mediation && mediation->IsRewardedReady(_rewardedAdUnitId());
}

bool Applovin::IsInterstitialLoaded() {
    return mediation && mediation->IsInterstitialReady(_interstitialAdUnitId());
}

void Applovin::ShowBanner() {
    if (mediation) {
        mediation->ShowBanner(_bannerAdUnitId());
    }
}

void Applovin::HideBanner() {
    if (mediation) {
        mediation->HideBanner(_bannerAdUnitId());
    }
}

// The SDK outlives this component, and its events would otherwise still call handlers that hold a
// pointer to it.
void Applovin::OnDestroy() {
    initialisedConnection_.Disconnect();
    adConnections_.clear();
}

// The parameters are taken by value because they are read after the wait, when the handler that
// started the routine has long returned.
platform::Routine Applovin::LoadAfter(double seconds, bool rewarded) {
    co_await platform::WaitForSeconds(seconds);
    if (rewarded) {
        LoadRewarded();
    } else {
        LoadInterstitial();
    }
}

// Each piece starts with a line break, so the text can be appended straight to the failure
// message: two network responses add three lines, one for the waterfall and one for each network.
std::string Applovin::DescribeFailure(const AdError& error) {
    std::string text =
        fmt::format("\nWaterfall Name: {}, Test Name: {}, Latency: {} ms", error.waterfall.name,
                    error.waterfall.testName, error.waterfall.latencyMillis);
    for (const auto& response : error.waterfall.networkResponses) {
        text += fmt::format("\nNetwork -> {}, latency: {} ms, credentials: {}, error: {}", response.network,
                            response.latencyMillis, response.credentials, response.error);
    }
    return text;
}

}  // namespace Pellum
