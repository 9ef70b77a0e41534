/*
 * Runs the local ad network and its screens in one world and checks what the player sees against
 * the events the network raises. The network takes its time from the world, so stepping frames
 * moves loading, countdown and reward forward without real waiting. Tests call the network,
 * advance with Seconds, then look up screen objects by path and read the counters filled by the
 * two event connections.
 */
#include "scenes/AdNetworkScreens.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ads/LocalAdNetwork.h"
#include "platform/engine/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "scenes/SceneCatalog.h"

namespace scenes {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr const char* kUnit = "unit-1";

// The local ad network's screens over the network on the world's own clock, as the game has them.
class AdNetworkScreensTest : public ::testing::Test {
  protected:
    AdNetworkScreensTest() {
        world_.BeginActivationBatch();
        CreateCanvas(world_, "MainCanvas");
        BuildAdNetworkScreens(world_, network_);
        world_.EndActivationBatch();
        hidden_ = network_.rewardedEvents.hidden.Connect(
            [this](const std::string&, const platform::ads::AdInfo&) { ++closed_; });
        rewarded_ = network_.rewardedEvents.receivedReward.Connect(
            [this](const std::string&, const platform::ads::AdInfo&) { ++rewards_; });
    }
    ~AdNetworkScreensTest() override { world_.Shutdown(); }

    // Adding 0.5 before the cast rounds to the nearest frame: 0.6 s is 36 frames, and a quotient a
    // hair under 36 would otherwise be cut to 35.
    void Seconds(double seconds) { world_.RunFrames(static_cast<int>(seconds / kFrame + 0.5), kFrame); }
    // The object at the path while it shows, else null.
    platform::GameObject* Find(const char* path) const {
        platform::GameObject* found = world_.Find(path);
        return found && found->activeInHierarchy() ? found : nullptr;
    }
    // Call only while the ad is showing: the result of Find is used without a null check.
    std::string Countdown() const {
        return Find("AdNetworkCanvas/FullScreenAd/Countdown")->GetComponent<platform::ui::Text>()->text;
    }

    platform::World world_;
    // Must stay below world_, whose queue it takes during construction, and above the connections,
    // which are then destroyed before the network they listen to.
    platform::ads::LocalAdNetwork network_{world_.mainThreadQueue(), [this] {
                                               return world_.time().realtimeAsDouble();
                                           }};
    platform::Connection hidden_;
    platform::Connection rewarded_;
    int closed_ = 0;
    int rewards_ = 0;
};

TEST_F(AdNetworkScreensTest, ARewardedAdCoversTheGameCountsDownAndClosesWithItsButton) {
    EXPECT_EQ(Find("AdNetworkCanvas/FullScreenAd"), nullptr);
    network_.LoadRewarded(kUnit);
    Seconds(0.6);
    ASSERT_TRUE(network_.IsRewardedReady(kUnit));
    network_.ShowRewarded(kUnit);
    Seconds(0.1);
    ASSERT_NE(Find("AdNetworkCanvas/FullScreenAd"), nullptr);
    EXPECT_EQ(Countdown(), "Reward in 5");
    EXPECT_EQ(Find("AdNetworkCanvas/FullScreenAd/CloseButton"), nullptr);

    Seconds(4.0);
    // 4.1 s after the show, 0.9 s of the five remain and read as 1, just as 4.9 s read as 5
    // earlier. The next second passes the five-second mark, which brings the reward and the close
    // button.
    EXPECT_EQ(Countdown(), "Reward in 1");
    EXPECT_EQ(rewards_, 0);
    Seconds(1.0);
    EXPECT_EQ(rewards_, 1);
    platform::GameObject* close = Find("AdNetworkCanvas/FullScreenAd/CloseButton");
    ASSERT_NE(close, nullptr);
    // A tap through hit testing: nothing of the ad lies over its own close button.
    EXPECT_EQ(platform::ui::EventSystem::Of(world_).Press(*close), close);
    Seconds(0.1);
    EXPECT_EQ(closed_, 1);
    EXPECT_EQ(Find("AdNetworkCanvas/FullScreenAd"), nullptr);
}

TEST_F(AdNetworkScreensTest, TheBannerStripShowsWhileTheBannerIsShown) {
    network_.CreateBanner(kUnit, platform::ads::BannerPosition::BottomCenter);
    network_.ShowBanner(kUnit);
    // The show request comes before the banner has loaded, so nothing is visible yet; the strip
    // appears within 0.6 s without a second ShowBanner call.
    EXPECT_EQ(Find("AdNetworkCanvas/Banner"), nullptr);
    Seconds(0.6);
    EXPECT_NE(Find("AdNetworkCanvas/Banner"), nullptr);
    network_.HideBanner(kUnit);
    Seconds(0.1);
    EXPECT_EQ(Find("AdNetworkCanvas/Banner"), nullptr);
}

}  // namespace
}  // namespace scenes
