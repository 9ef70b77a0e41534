/*
 * Runs the ad facade against a scripted SDK, from the consent answer through initialising, loading
 * and showing to the banner and the counts for the run. Build wires the pop-up, the banner switch,
 * the facade and its starter into one world, and the tests then play the SDK by raising its
 * events. The SDK is given the world's main thread queue, so a raised event is followed by a frame
 * before its effect is checked. Tests that are not about the first start use Started, which stores
 * an answer beforehand.
 */
#include "ads/Advert.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdSettings.h"
#include "ads/AdShow.h"
#include "ads/Admost.h"
#include "ads/Applovin.h"
#include "ads/BannerController.h"
#include "ads/Mopub.h"
#include "platform/ads/ScriptedAdMediation.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/storage/MemoryPreferenceStore.h"
#include "promotions/SessionTracker.h"
#include "scenes/ConsentScreens.h"
#include "scenes/SceneCatalog.h"

namespace Pellum {
namespace {

// Sixty frames make a second, so waits can be written as frame counts: 180 frames are 3 s.
constexpr double kFrame = 1.0 / 60;
constexpr const char* kInterstitial = "inter-android";
constexpr const char* kRewarded = "rewarded-android";

// The ad card as the main scene builds it (the real consent pop-up, the banner switch, the binding and
// the component that starts it) over a scripted SDK.
class AdvertTest : public ::testing::Test {
  protected:
    // Kept out of the constructor because a test must first store an answer or set iPhone_, which
    // is copied into the facade during the build.
    void Build() {
        // As a scene load does: every hook waits until the whole card is wired.
        world_.BeginActivationBatch();
        platform::GameObject& canvas = scenes::CreateCanvas(world_, "MainCanvas");
        consent_ = &scenes::BuildConsentPopup(world_, canvas, preferences_);
        platform::GameObject& card = world_.CreateObject("AdCard", nullptr, platform::TransformKind::Plain);
        banner_ = &card.AddComponent<ads::BannerController>();
        facade_ = &card.AddComponent<Applovin>();
        facade_->ApplovinKey = "key-1";
        facade_->ApplovinInterstitialAdUnitId_Android = kInterstitial;
        facade_->ApplovinInterstitialAdUnitId_IOS = "inter-ios";
        // Each platform has its own id for each kind of ad, so the id that reaches the SDK tells
        // which set was picked.
        facade_->ApplovinRewardedAdUnitId_Android = kRewarded;
        facade_->ApplovinRewardedAdUnitId_IOS = "rewarded-ios";
        facade_->ApplovinBannerAdUnitId_Android = "banner-android";
        facade_->ApplovinBannerAdUnitId_IOS = "banner-ios";
        facade_->_bannerBackgroundColor = platform::Color(0, 0, 1);
        facade_->mediation = &sdk_;
        facade_->runsOnIPhone = iPhone_;
        facade_->userId = [] {
            return std::string("player-7");
        };
        facade_->preferences = &preferences_;
        facade_->_bannerController = *banner_;
        facade_->_adsPopup = consent_->gameObject();
        card.AddComponent<ads::AdShow>();
        world_.EndActivationBatch();
        // The ad card starts in the first frame.
        Frames();
    }
    // The facade points at sdk_ and preferences_, which are destroyed before world_, so the world
    // is shut down while they still exist.
    ~AdvertTest() override { world_.Shutdown(); }

    void Frames(int count = 1) { world_.RunFrames(count, kFrame); }
    bool PopupShown() const { return consent_->gameObject().activeSelf(); }
    // Writes the same two keys the pop-up stores, so the next Build starts as it would for a
    // returning player.
    void Answered(bool targeted) {
        preferences_.SetInt("hasSeenGDPR", 1);
        preferences_.SetInt("targetedAdsEnabled", targeted ? 1 : 0);
    }
    // Initialised and told the consent, with the first loads asked for.
    void Started() {
        // The answer must be stored before Build, since the starting frame reads it. The further
        // frame brings the SDK's report that it is initialised. A failed assertion here leaves
        // only this helper, not the test that called it.
        Answered(true);
        Build();
        Frames();
        ASSERT_TRUE(sdk_.IsInitialised());
    }

    // Declared first and so destroyed last, the capture is in place while the world is built and
    // shut down.
    platform::log::Capture log_;
    platform::World world_;
    platform::MemoryPreferenceStore preferences_;
    // Needs the queue of world_, which therefore has to be declared above it.
    platform::ads::ScriptedAdMediation sdk_{world_.mainThreadQueue()};
    bool iPhone_ = false;
    ads::AdSettings* consent_ = nullptr;
    ads::BannerController* banner_ = nullptr;
    Applovin* facade_ = nullptr;
};

TEST_F(AdvertTest, FirstStartWaitsForTheConsentPopupAndHandsTheAnswerOnAFrameAfterItCloses) {
    Build();
    ASSERT_TRUE(PopupShown());
    // Half a second with the pop-up open: the start waits for an answer and not for a time limit.
    Frames(30);
    EXPECT_EQ(sdk_.initialiseCalls, 0) << "nothing starts while the pop-up is open";
    EXPECT_TRUE(sdk_.interstitialLoads.empty());

    // Toggle on, deny: stored, and the pop-up closes.
    consent_->_ageGatingToggle->SetIsOn(true);
    // Deny also counts as an answer: it refuses targeted ads, and the SDK still starts and loads
    // ads below.
    consent_->SetPreference(false);
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(preferences_.GetInt("hasSeenGDPR"), 1);
    EXPECT_EQ(preferences_.GetInt("targetedAdsEnabled"), 0);

    Frames();  // the frame in which it is found closed
    EXPECT_EQ(sdk_.initialiseCalls, 0);
    Frames();  // one frame later
    EXPECT_EQ(sdk_.initialiseCalls, 1);
    EXPECT_EQ(sdk_.key, "key-1");
    EXPECT_EQ(sdk_.userId, "player-7#tarrowin");
    EXPECT_TRUE(sdk_.consents.empty()) << "the consent follows the SDK's own report that it is initialised";
    Frames();
    // Consent, first loads and the banner all come in the frame after initialising, once the SDK's
    // report has been delivered.
    EXPECT_EQ(sdk_.consents, std::vector<bool>{false});
    EXPECT_EQ(sdk_.interstitialLoads, std::vector<std::string>{kInterstitial});
    EXPECT_EQ(sdk_.rewardedLoads, std::vector<std::string>{kRewarded});
    EXPECT_EQ(sdk_.bannersCreated, std::vector<std::string>{"banner-android"});
    EXPECT_EQ(sdk_.bannerColour->b, 1);
    EXPECT_TRUE(log_.Contains("Loading ADs"));
}

TEST_F(AdvertTest, AllowWithoutTheAgeToggleShowsTheAgeErrorStoresNothingAndStartsNothing) {
    Build();
    // The age toggle is still off, so the answer is refused, and the ten frames that follow must
    // not start the SDK.
    consent_->SetPreference(true);
    EXPECT_TRUE(PopupShown());
    EXPECT_TRUE(consent_->_ageGatingError->activeSelf());
    EXPECT_FALSE(preferences_.HasKey("hasSeenGDPR"));
    EXPECT_FALSE(preferences_.HasKey("targetedAdsEnabled"));
    Frames(10);
    EXPECT_EQ(sdk_.initialiseCalls, 0);

    consent_->CloseAgeGatingError();
    EXPECT_FALSE(consent_->_ageGatingError->activeSelf());
    consent_->_ageGatingToggle->SetIsOn(true);
    consent_->SetPreference(true);
    // One frame finds the pop-up closed, the next initialises the SDK, and the third delivers its
    // report and with it the consent.
    Frames(3);
    EXPECT_EQ(sdk_.consents, std::vector<bool>{true});
}

TEST_F(AdvertTest, LaterStartInitialisesAtOnceWithTheStoredConsent) {
    Answered(false);
    Build();
    EXPECT_FALSE(PopupShown());
    // The single frame inside Build was enough, as there was no pop-up to wait for. The consent
    // still comes one frame later, after the SDK's report.
    EXPECT_EQ(sdk_.initialiseCalls, 1);
    Frames();
    EXPECT_EQ(sdk_.consents, std::vector<bool>{false});
    EXPECT_EQ(sdk_.rewardedLoads, std::vector<std::string>{kRewarded});
}

TEST_F(AdvertTest, AnIPhoneUsesTheIosAdUnits) {
    iPhone_ = true;
    Started();
    EXPECT_EQ(sdk_.interstitialLoads, std::vector<std::string>{"inter-ios"});
    EXPECT_EQ(sdk_.rewardedLoads, std::vector<std::string>{"rewarded-ios"});
    EXPECT_EQ(sdk_.bannersCreated, std::vector<std::string>{"banner-ios"});
}

TEST_F(AdvertTest, ARewardedAdWatchedToTheEndRunsBothActionsOneClosedEarlyOnlyTheFailure) {
    Started();
    struct Case {
        const char* name;
        bool rewarded;
        int successes;
    };
    // Both cases end with the ad being closed; they differ only in whether the reward event came
    // before that.
    for (const Case& c : {Case{"watched", true, 1}, Case{"closed early", false, 0}}) {
        SCOPED_TRACE(c.name);
        sdk_.SetRewardedReady(kRewarded, true);
        int successes = 0;
        int failures = 0;
        facade_->ShowRewardedVideo([&] { ++successes; }, [&] { ++failures; });
        // The list grows over both cases, so only its last entry belongs to this one.
        ASSERT_EQ(sdk_.rewardedShows.back(), kRewarded);
        if (c.rewarded) {
            // The reward runs the success action at once, while the ad is still open and the
            // failure action has not run.
            sdk_.Raise(sdk_.rewardedEvents.receivedReward, kRewarded);
            Frames();
            EXPECT_EQ(successes, 1);
            EXPECT_EQ(failures, 0);
        }
        const size_t loads = sdk_.rewardedLoads.size();
        sdk_.Raise(sdk_.rewardedEvents.hidden, kRewarded);
        Frames();
        EXPECT_EQ(successes, c.successes);
        // The failure action runs on every close, also after a reward. Code passing both actions
        // must expect success and then failure for an ad watched to the end.
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(sdk_.rewardedLoads.size(), loads + 1) << "a closed ad is replaced";
    }
    // Totals over both cases: one reward, but two closings, each of which logs the cancelled text.
    EXPECT_EQ(log_.Count("Rewarded finished, give reward"), 1u);
    EXPECT_EQ(log_.Count("reward Cancelled, don't give reward"), 2u);
}

// Without a loaded ad, and with the placeholders that never have one, the failure action runs at once.
TEST_F(AdvertTest, ShowRewardedVideoWithoutAnAdRunsTheFailureAtOnce) {
    Started();
    platform::GameObject& others = world_.CreateObject("Others");
    // The first facade is started but has no rewarded ad ready, and the other two are called
    // through the same base type, so one loop checks that they behave alike.
    Advert* facades[] = {facade_, &others.AddComponent<Admost>(), &others.AddComponent<Mopub>()};
    for (Advert* facade : facades) {
        // Clearing the log makes the messages checked below come from this facade and not from the
        // one before.
        log_.Clear();
        int successes = 0;
        int failures = 0;
        facade->ShowRewardedVideo([&] { ++successes; }, [&] { ++failures; });
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(successes, 0);
        EXPECT_TRUE(log_.Contains("Video is loaded: False"));
        EXPECT_TRUE(log_.Contains("No Video Loaded"));
        EXPECT_FALSE(facade->IsInterstitialLoaded());
        // No failure action given: nothing to run, nothing breaks.
        facade->ShowRewardedVideo({}, {});
    }
    EXPECT_TRUE(sdk_.rewardedShows.empty());
}

TEST_F(AdvertTest, InterstitialCloseRunsTheCompletionAndFailedLoadsRetryAfterThreeSeconds) {
    Started();
    int shown = 0;
    // With no ad ready the completion is dropped. If it were kept, the close of a later ad could
    // run it and shown would reach 2.
    facade_->ShowInterstitial([&] { ++shown; });
    EXPECT_TRUE(sdk_.interstitialShows.empty()) << "none ready: nothing is shown";
    EXPECT_FALSE(facade_->OnInterShown) << "and the completion is not kept";

    sdk_.SetInterstitialReady(kInterstitial, true);
    facade_->ShowInterstitial([&] { ++shown; });
    EXPECT_EQ(sdk_.interstitialShows.size(), 1u);
    sdk_.Raise(sdk_.interstitialEvents.hidden, kInterstitial);
    Frames();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(facade_->InterNetwork, kInterstitial);
    // The first load came at the start; the second replaces the ad that was just closed.
    EXPECT_EQ(sdk_.interstitialLoads.size(), 2u);

    sdk_.Raise(sdk_.interstitialEvents.loadFailed, kInterstitial, platform::ads::AdError::Of(204, "No fill"));
    Frames();
    EXPECT_TRUE(log_.Contains("Inter Failed-> code: 204, message: No fill"));
    // Together with the frame before, 171 frames or 2.85 s have passed since the failure, so no
    // retry yet. Twelve more make 183 frames or 3.05 s, past the delay, and the third load is
    // there.
    Frames(170);  // just under 3 s
    EXPECT_EQ(sdk_.interstitialLoads.size(), 2u);
    Frames(12);
    EXPECT_EQ(sdk_.interstitialLoads.size(), 3u);
}

TEST_F(AdvertTest, TheBannerFollowsItsSwitch) {
    Started();
    EXPECT_EQ(banner_->_advert.get(), facade_) << "the facade gives itself to the switch";
    EXPECT_FALSE(sdk_.bannerVisible) << "created hidden";
    // Called directly in place of an SDK event: a banner that becomes ready is shown while the
    // switch is on.
    facade_->OnBannerReady("Local", 0);
    EXPECT_EQ(sdk_.bannerVisible, true);
    banner_->SetBannerActive(false);
    EXPECT_EQ(sdk_.bannerVisible, false);
    // The switch stays off, so a banner that loads later does not bring itself back into view.
    banner_->BannerLoaded();
    EXPECT_EQ(sdk_.bannerVisible, false);
}

}  // namespace
}  // namespace Pellum

namespace Pellum {
namespace {

// The run's counts of ads seen are what the failure events report, so every ad shown counts once.
TEST_F(AdvertTest, EveryAdShownCountsForTheRun) {
    // The counts are static and outlive a test, so they are set to zero before this one and again
    // at its end.
    promotions::SessionTracker::SetIntersSeen(0);
    promotions::SessionTracker::SetRewardedSeen(0);
    Started();
    // Only the displayed events count. Two interstitials are displayed, and the hidden event
    // between them adds nothing, which gives 2; one rewarded ad is displayed, and the failed load
    // adds nothing, which gives 1.
    sdk_.Raise(sdk_.interstitialEvents.displayed, kInterstitial);
    sdk_.Raise(sdk_.interstitialEvents.hidden, kInterstitial);
    sdk_.Raise(sdk_.interstitialEvents.displayed, kInterstitial);
    sdk_.Raise(sdk_.rewardedEvents.displayed, kRewarded);
    sdk_.Raise(sdk_.rewardedEvents.loadFailed, kRewarded, platform::ads::AdError::Of(204, "No fill"));
    Frames();
    EXPECT_EQ(promotions::SessionTracker::IntersSeen(), 2);
    EXPECT_EQ(promotions::SessionTracker::RewardedSeen(), 1);
    promotions::SessionTracker::SetIntersSeen(0);
    promotions::SessionTracker::SetRewardedSeen(0);
}

}  // namespace
}  // namespace Pellum
