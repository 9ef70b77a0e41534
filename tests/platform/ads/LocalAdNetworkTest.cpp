/*
 * Drives the local ad network through loading, showing, clicking, rewarding and closing ads,
 * without real time passing. The fixture owns the clock and the event queue, and turns each event
 * it listens to into a short line such as "inter loaded unit-1", so a test compares whole
 * sequences. Advancing the network changes its state and posts events, and draining the queue
 * delivers them, so state and events are checked separately. An ad has to be loaded before it can
 * be shown. A second fixture reuses all this with settings that make loads fail.
 */
#include "platform/ads/LocalAdNetwork.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ads/LocalAdScreen.h"
#include "platform/engine/World.h"

namespace platform::ads {
namespace {

constexpr const char* kUnit = "unit-1";

// A network on a clock the test moves, with every event it raises written down in order.
class LocalAdNetworkTest : public ::testing::Test {
  protected:
    // The clock lambda reads now_ through this, so now_ is declared before network_ and already
    // holds 100 when the network is built. Listening starts in the body, once events_ and
    // connections_ exist.
    explicit LocalAdNetworkTest(LocalAdNetworkSettings settings = {})
        : network_(
              queue_, [this] { return now_; }, settings) {
        Listen(network_.interstitialEvents, "inter");
        Listen(network_.rewardedEvents, "rewarded");
        connections_.push_back(network_.bannerEvents.loaded.Connect(
            [this](const std::string&, const AdInfo&) { events_.push_back("banner loaded"); }));
        connections_.push_back(network_.bannerEvents.loadFailed.Connect(
            [this](const std::string&, const AdError&) { events_.push_back("banner load failed"); }));
    }

    void Listen(AdMediation::FullScreenEvents& events, std::string kind) {
        // Builds a handler for the events that share the unit and AdInfo signature. The returned
        // lambda keeps its own copy of kind, because it outlives this call, and keeps what as a
        // bare pointer, which is sound for the string literals passed below. The two failure
        // events carry an AdError and so need handlers of their own.
        auto note = [this, kind](const char* what) {
            return [this, kind, what](const std::string& unit, const AdInfo&) {
                events_.push_back(kind + " " + what + " " + unit);
            };
        };
        connections_.push_back(events.loaded.Connect(note("loaded")));
        connections_.push_back(events.displayed.Connect(note("displayed")));
        connections_.push_back(events.clicked.Connect(note("clicked")));
        connections_.push_back(events.hidden.Connect(note("hidden")));
        connections_.push_back(events.receivedReward.Connect(note("reward")));
        connections_.push_back(
            events.loadFailed.Connect([this, kind](const std::string& unit, const AdError& error) {
                events_.push_back(kind + " load failed " + unit + " " + std::to_string(error.code));
            }));
        connections_.push_back(events.displayFailed.Connect(
            [this, kind](const std::string& unit, const AdError&, const AdInfo&) {
                events_.push_back(kind + " display failed " + unit);
            }));
    }

    // One frame: the network moves on, then what it posted is delivered (as the next frame would).
    void Frame(double seconds) {
        // The clock moves first, so Advance judges its deadlines against the new time, and Drain
        // comes last, so events posted by Advance are in events_ when Frame returns.
        now_ += seconds;
        network_.Advance();
        queue_.Drain();
    }

    // Hands over the log and leaves it empty, so each expectation covers only what was delivered
    // since the previous call.
    std::vector<std::string> TakeEvents() { return std::exchange(events_, {}); }

    MainThreadQueue queue_;
    double now_ = 100;
    LocalAdNetwork network_;
    std::vector<std::string> events_;
    // Declared last and therefore destroyed first, while the network and the event log that the
    // handlers write to still exist.
    std::vector<Connection> connections_;
};

TEST_F(LocalAdNetworkTest, LoadsAfterTheDelayAndAnswersInALaterFrame) {
    network_.LoadInterstitial(kUnit);
    Frame(0.4);
    EXPECT_FALSE(network_.IsInterstitialReady(kUnit));
    EXPECT_TRUE(TakeEvents().empty());

    // The two halves of Frame are done by hand here, to look between them. The clock has now moved
    // 0.4 + 0.1 = 0.5 seconds, the default load delay.
    now_ += 0.1;
    network_.Advance();
    // Ready at once, but the event waits for the queue: never inside the call that caused it.
    EXPECT_TRUE(network_.IsInterstitialReady(kUnit));
    EXPECT_TRUE(TakeEvents().empty());
    queue_.Drain();
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"inter loaded unit-1"});
}

TEST_F(LocalAdNetworkTest, RewardedAdCountsDownPaysItsRewardAndClosesOnlyThen) {
    network_.LoadRewarded(kUnit);
    Frame(0.5);
    TakeEvents();
    network_.ShowRewarded(kUnit);
    EXPECT_FALSE(network_.IsRewardedReady(kUnit)) << "a shown ad is used up";
    // The text is consistent with a five-second ad whose remaining time is rounded up: 4.8 seconds
    // left reads 5, and after another second 3.8 left reads 4.
    Frame(0.2);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"rewarded displayed unit-1"});
    ASSERT_TRUE(network_.shown());
    EXPECT_EQ(LocalAdScreen::CountdownText(*network_.shown()), "Reward in 5");

    Frame(1.0);
    EXPECT_EQ(LocalAdScreen::CountdownText(*network_.shown()), "Reward in 4");
    EXPECT_FALSE(network_.Close()) << "no close button before the reward";

    // Brings the time on screen to 0.2 + 1.0 + 3.8 = 5.0 seconds, when the reward falls due and
    // the countdown text goes blank.
    Frame(3.8);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"rewarded reward unit-1"});
    EXPECT_EQ(LocalAdScreen::CountdownText(*network_.shown()), "");
    Frame(1.0);
    EXPECT_TRUE(TakeEvents().empty()) << "the reward is paid once";

    EXPECT_TRUE(network_.Close());
    EXPECT_FALSE(network_.shown());
    // Close takes the ad off at once but only posts its hidden event, so a drain without any clock
    // movement is enough to deliver it.
    queue_.Drain();
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"rewarded hidden unit-1"});
}

TEST_F(LocalAdNetworkTest, InterstitialClosesAfterTwoSecondsWithoutAReward) {
    network_.LoadInterstitial(kUnit);
    Frame(0.5);
    network_.ShowInterstitial(kUnit);
    Frame(1.9);
    EXPECT_FALSE(network_.shown()->closeable);
    // A click is accepted before the ad may be closed, and leaves it on screen. The following 0.1
    // seconds complete the two seconds after which closing is allowed.
    network_.Click();
    Frame(0.1);
    EXPECT_TRUE(network_.shown()->closeable);
    EXPECT_TRUE(network_.Close());
    queue_.Drain();
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"inter loaded unit-1", "inter displayed unit-1",
                                                      "inter clicked unit-1", "inter hidden unit-1"}));
}

TEST_F(LocalAdNetworkTest, ShowingWithoutALoadedAdFailsTheDisplay) {
    network_.ShowRewarded(kUnit);
    EXPECT_FALSE(network_.shown());
    queue_.Drain();
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"rewarded display failed unit-1"});
}

TEST_F(LocalAdNetworkTest, BannerShowsOnlyOnceLoadedAndAskedTo) {
    network_.CreateBanner(kUnit, BannerPosition::BottomCenter);
    // Colour and the wish to show are both given before the load finishes, and both are kept: the
    // banner appears as soon as it has loaded, with the green of 0 set here.
    network_.SetBannerColour(kUnit, Color(1, 0, 0));
    network_.ShowBanner(kUnit);
    EXPECT_FALSE(network_.BannerShown());
    Frame(0.5);
    EXPECT_TRUE(network_.BannerShown());
    EXPECT_EQ(network_.bannerColour().g, 0);
    network_.HideBanner(kUnit);
    EXPECT_FALSE(network_.BannerShown());
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"banner loaded"});
}

class FailingLocalAdNetworkTest : public LocalAdNetworkTest {
  protected:
    // ForMode yields an empty result for a name it does not know, so dereferencing it relies on
    // "fail" being a known mode.
    FailingLocalAdNetworkTest() : LocalAdNetworkTest(*LocalAdNetworkSettings::ForMode("fail")) {}
};

TEST_F(FailingLocalAdNetworkTest, EveryLoadFailsWithTheErrorCodeAndCanBeAskedAgain) {
    network_.LoadInterstitial(kUnit);
    network_.LoadRewarded(kUnit);
    Frame(0.5);
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"inter load failed unit-1 204", "rewarded load failed unit-1 204"}));
    EXPECT_FALSE(network_.IsRewardedReady(kUnit));
    // A failed load leaves the unit free: the second request runs its own 0.5-second delay and
    // reports its own failure.
    network_.LoadRewarded(kUnit);
    Frame(0.5);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"rewarded load failed unit-1 204"});
}

TEST(LocalAdNetworkSettingsTest, ModesOfTheAdsOption) {
    EXPECT_EQ(LocalAdNetworkSettings::ForMode("normal")->loadDelaySeconds, 0.5);
    EXPECT_EQ(LocalAdNetworkSettings::ForMode("normal")->loadFailureRate, 0);
    EXPECT_EQ(LocalAdNetworkSettings::ForMode("slow")->loadDelaySeconds, 5);
    EXPECT_EQ(LocalAdNetworkSettings::ForMode("fail")->displayFailureRate, 1);
    EXPECT_FALSE(LocalAdNetworkSettings::ForMode("never"));
}

}  // namespace
}  // namespace platform::ads
