#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "account/FacebookController.h"
#include "ads/AdShow.h"
#include "devtools/Autoplay.h"
#include "devtools/BackendBalances.h"
#include "devtools/ButtonTaps.h"
#include "platform/ads/LocalAdNetworkSettings.h"
#include "platform/physics/PhysicsSystem2D.h"
#include "scenes/LoopbackGameTest.h"
#include "scenes/SceneCatalog.h"
#include "server/ServerTestSupport.h"

namespace scenes {
namespace {

constexpr const char* kScheduleMode = R"({"isLive": "1", "useAdTriggers": false})";

// The main scene in schedule mode against the development backend, its cards opened through the
// lobby's own card buttons by the autoplay, with one ad due at the first card and no extra cards.
class CardOpeningAdTest : public testing::LoopbackGameTest {
  protected:
    ~CardOpeningAdTest() override {
        world_.Shutdown();
        values_.reset();
        services_.reset();
    }

    void PlayTheDay(const char* adType) {
        StartGame(server::testing::TestSettings(
                      {{"dailyRefreshAmounts", 2},
                       {"spinsPerMachine", 3},
                       {"amountOfAdRefreshes", 0},
                       {"whenToShowAds", nlohmann::json::array({{{"afterMachine", 0}, {"type", adType}}})}},
                      {{"tokenWinsPerCard", 1}, {"jackpotChance", 0}, {"moneyWinsPerCard", 0}}),
                  kScheduleMode);
        auto& player = world_.AddSystem<devtools::Autoplay>(world_, &devtools::BackendBalances::Fetch, out_);
        world_.LoadSceneNow(kSplashScene);
        // Read before the scene goes with the world's end.
        ASSERT_TRUE(StepUntil(
            [&] {
                if (ads::AdShow::instance) {
                    machinesPlayed_ = ads::AdShow::instance->machinesPlayed;
                }
                return world_.quitRequested();
            },
            60))
            << out_.str();
        ASSERT_TRUE(player.succeeded()) << player.failure() << "\n" << out_.str();
        ads_ = player.adsWatched();
    }

    // The ads the backend counted for the player.
    std::pair<int, int> AdCounts() {
        auto state = server_->backend().Invoke(
            "korvane-dev-getState",
            {{"FBid", account::FacebookController::FBid()}, {"gameName", "tarrowin"}, {"guest", true}});
        return {state.body.value("adsStarted", -1), state.body.value("adsWatched", -1)};
    }

    platform::physics::PhysicsSystem2D& physics_ = world_.AddSystem<platform::physics::PhysicsSystem2D>();
    std::ostringstream out_;
    int machinesPlayed_ = -1;
    int ads_ = -1;
};

TEST_F(CardOpeningAdTest, AnInterstitialDueAtTheFirstCardShowsOnceAndAdvancesTheCount) {
    PlayTheDay("interstitial");
    EXPECT_EQ(log_.Count("Ads Show Bools 0"), 1U) << "only the first card had the entry due";
    EXPECT_EQ(log_.Count("Show Interstitial"), 1U);
    EXPECT_EQ(ads_, 1);
    EXPECT_EQ(machinesPlayed_, 2) << "one for the ad, one for the card without an entry";
    EXPECT_EQ(AdCounts(), std::make_pair(0, 1));
}

TEST_F(CardOpeningAdTest, AnAdDueButNeverLoadedLetsEveryCardOpenAndIsTriedAgain) {
    adNetwork_ = *platform::ads::LocalAdNetworkSettings::ForMode("fail");
    PlayTheDay("interstitial");
    EXPECT_EQ(log_.Count("Ads Show Bools 0"), 2U) << "the entry stays due";
    EXPECT_EQ(log_.Count("Show Interstitial"), 0U);
    EXPECT_EQ(machinesPlayed_, 0);
    EXPECT_EQ(ads_, 0);
    EXPECT_EQ(AdCounts(), std::make_pair(0, 0));
}

// The card opens behind the continue pop-up; the watched ad runs the success action at its reward and
// the failure action at its close, which takes the pop-up away.
TEST_F(CardOpeningAdTest, ARewardedOfferWatchedThroughThePopupRunsBothActions) {
    PlayTheDay("rewarded");
    EXPECT_TRUE(log_.Contains("Rewarded finished, give reward"));
    EXPECT_TRUE(log_.Contains("reward Cancelled, don't give reward"));
    EXPECT_EQ(ads_, 1);
    EXPECT_EQ(machinesPlayed_, 2);
    EXPECT_EQ(AdCounts(), std::make_pair(1, 1));
    EXPECT_EQ(devtools::ButtonTaps::Find(world_, "MainCanvas/AdPopups/ContinuePopup"), nullptr);
}

}  // namespace
}  // namespace scenes
