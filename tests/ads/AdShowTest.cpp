/*
 * Checks the schedule that decides whether opening a card brings an ad. TryToShowCard looks at the
 * scheduled entries and the number of cards played, then opens the card with an interstitial,
 * behind the rewarded pop-up, or with no ad. The tests make ads ready and raise events on a
 * scripted SDK, then read the screens, the card counter and the ad counts sent to the backend.
 * Trigger mode is covered last, where only a placement event is raised.
 */
#include "ads/AdShow.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/Applovin.h"
#include "app/events/PotentialAdEvent.h"
#include "backend/AWSFixture.h"
#include "backend/GameSettings.h"
#include "backend/GameStatusChecker.h"
#include "platform/ads/ScriptedAdMediation.h"
#include "platform/engine/StateMachine.h"

namespace ads {
namespace {

using backend::ShowTimes;

constexpr const char* kInterstitial = "inter";
constexpr const char* kRewarded = "rewarded";
constexpr const char* kAdCount = "Korvane-incrementAdsWatched";

// Schedule mode: the ad card over the binding and a scripted SDK, with the card play screen and the
// continue pop-up on machines of their own, and the backend client that counts ads.
class AdShowTest : public backend::testing::AWSFixture {
  protected:
    // A stored consent answer lets the facade start without waiting for a pop-up, which this
    // fixture does not build.
    AdShowTest() : aws_(CreateAWS()) {
        backend::GameStatusChecker::UseAdTriggers = false;
        backend::GameSettings::gameSettings.emplace();
        preferences_.SetInt("hasSeenGDPR", 1);

        world_->BeginActivationBatch();
        platform::GameObject& screens = world_->CreateObject("Screens");
        screens.AddComponent<platform::StateMachine>();
        platform::GameObject& lobby = world_->CreateObject("Lobby", &screens);
        lobby.AddComponent<platform::State>();
        platform::GameObject& gameplay = world_->CreateObject("Gameplay", &screens);
        gameplay.SetActive(false);
        gameplay_ = &gameplay.AddComponent<platform::State>();
        // The pop-up gets a state machine of its own so that it and the card play screen can be
        // current at the same time.
        platform::GameObject& popups = world_->CreateObject("Popups");
        popups.AddComponent<platform::StateMachine>();
        platform::GameObject& popup = world_->CreateObject("ContinuePopup", &popups);
        popup.SetActive(false);
        popup_ = &popup.AddComponent<platform::State>();

        platform::GameObject& card = world_->CreateObject("AdCard");
        auto& facade = card.AddComponent<Pellum::Applovin>();
        facade.ApplovinInterstitialAdUnitId_Android = kInterstitial;
        facade.ApplovinRewardedAdUnitId_Android = kRewarded;
        facade.mediation = &sdk_;
        facade.preferences = &preferences_;
        show_ = &card.AddComponent<AdShow>();
        show_->gameplayScreen = *gameplay_;
        show_->continuePopup = *popup_;
        show_->userId = [] {
            return std::string("player-3");
        };
        world_->EndActivationBatch();
        // These frames let the facade initialise and ask for its first loads before a test begins.
        Frames(3);
    }
    // The world belongs to the base class and would outlive sdk_, which the facade points at, so
    // it is shut down before the members go.
    ~AdShowTest() override {
        world_->Shutdown();
        backend::GameStatusChecker::UseAdTriggers = false;
    }

    void Schedule(std::vector<ShowTimes> entries) {
        backend::GameSettings::gameSettings->whenToShowAds = std::move(entries);
    }
    // Opens a card and comes back to the lobby.
    void OpenCard() {
        // The card screen becomes current by the next frame. Leaving it again lets the following
        // call open a card afresh.
        show_->TryToShowCard();
        Frames();
        EXPECT_TRUE(gameplay_->IsCurrent());
        gameplay_->Exit();
    }
    // Lists the "type" of each counting call in the order sent, so a test can check both how many
    // there were and which came first.
    std::vector<std::string> AdCounts() {
        std::vector<std::string> types;
        for (const std::string& payload : backend_->PayloadsOf(kAdCount)) {
            types.push_back(nlohmann::json::parse(payload).at("type").get<std::string>());
        }
        return types;
    }

    backend::AWS& aws_;
    // The base class is constructed first, so its world and queue already exist when this
    // initialiser runs.
    platform::ads::ScriptedAdMediation sdk_{world_->mainThreadQueue()};
    platform::State* gameplay_ = nullptr;
    platform::State* popup_ = nullptr;
    AdShow* show_ = nullptr;
};

TEST_F(AdShowTest, AnInterstitialAtTheFirstCardOpensItWithTheAdAndLaterCardsWithout) {
    // A value of 0 makes the entry due before any card has been played, that is at the first one.
    Schedule({ShowTimes{.afterMachine = 0, .type = "interstitial"}});
    sdk_.SetInterstitialReady(kInterstitial, true);
    OpenCard();
    EXPECT_EQ(sdk_.interstitialShows, std::vector<std::string>{kInterstitial});
    EXPECT_EQ(show_->machinesPlayed, 1);
    OpenCard();
    OpenCard();
    EXPECT_EQ(sdk_.interstitialShows.size(), 1u);
    EXPECT_EQ(show_->machinesPlayed, 3);
    // Three cards were opened but one ad was shown, so one count was sent.
    EXPECT_EQ(AdCounts(), std::vector<std::string>{"adsWatched"});
    EXPECT_NE(backend_->PayloadsOf(kAdCount).at(0).find(R"("FBid":"player-3")"), std::string::npos);
}

TEST_F(AdShowTest, ADueAdThatIsNotLoadedIsTriedAgainAtTheNextCard) {
    // No ad is ready at the first card. It still opens, but machinesPlayed stays 0, which keeps
    // the entry due; the second card finds the ad ready, shows it and moves the counter to 1.
    Schedule({ShowTimes{.afterMachine = 0, .type = "interstitial"}});
    OpenCard();
    EXPECT_TRUE(sdk_.interstitialShows.empty());
    EXPECT_EQ(show_->machinesPlayed, 0);
    sdk_.SetInterstitialReady(kInterstitial, true);
    OpenCard();
    EXPECT_EQ(sdk_.interstitialShows.size(), 1u);
    EXPECT_EQ(show_->machinesPlayed, 1);
}

TEST_F(AdShowTest, ARewardedEntryOpensTheCardBehindThePopupThatAlwaysGoesAway) {
    Schedule({ShowTimes{.afterMachine = 0, .type = "rewarded"}});
    sdk_.SetRewardedReady(kRewarded, true);
    // The rewarded ad is not shown yet: the card opens behind the pop-up, and Continue is what
    // starts the ad.
    show_->TryToShowCard();
    Frames();
    EXPECT_TRUE(popup_->IsCurrent());
    EXPECT_TRUE(gameplay_->IsCurrent());

    show_->Continue();
    ASSERT_EQ(sdk_.rewardedShows.size(), 1u);
    // The reward and the closing of the ad are separate events. The reward moves the card counter
    // to 1, and the pop-up leaves only at the closing.
    sdk_.Raise(sdk_.rewardedEvents.receivedReward, kRewarded);
    Frames();
    EXPECT_EQ(show_->machinesPlayed, 1);
    EXPECT_TRUE(popup_->IsCurrent()) << "the reward alone leaves the pop-up";
    sdk_.Raise(sdk_.rewardedEvents.hidden, kRewarded);
    Frames();
    EXPECT_FALSE(popup_->IsCurrent());
    EXPECT_EQ(AdCounts(), (std::vector<std::string>{"adsStarted", "adsWatched"}));
}

TEST_F(AdShowTest, NextEntryIsLoadedAfterAnAdAndTriggerModeOnlyRaisesTheMoment) {
    Schedule({ShowTimes{.afterMachine = 0, .type = "interstitial"},
              ShowTimes{.afterMachine = 2, .type = "rewarded"}});
    sdk_.SetInterstitialReady(kInterstitial, true);
    // Start-up has already asked for rewarded loads, so the check compares with this number.
    const size_t rewardedLoads = sdk_.rewardedLoads.size();
    OpenCard();
    // The second entry is not due until two cards have been played, yet its ad is asked for as
    // soon as the first has been shown.
    EXPECT_EQ(sdk_.rewardedLoads.size(), rewardedLoads + 1) << "the next entry's kind";

    backend::GameStatusChecker::UseAdTriggers = true;
    std::vector<std::string> moments;
    // The handler writes into moments, which is declared first and so outlives the connection.
    auto listening = EventCallbacks::PotentialAdEvent::Connect(
        [&](EventCallbacks::PotentialAdEvent& event) { moments.push_back(event.PlacementName); });
    OpenCard();
    EXPECT_EQ(moments, std::vector<std::string>{"lobbyToGameplay"});
    // The card opened in trigger mode is not counted: the value is still the 1 from the scheduled
    // interstitial.
    EXPECT_EQ(show_->machinesPlayed, 1);
}

}  // namespace
}  // namespace ads
