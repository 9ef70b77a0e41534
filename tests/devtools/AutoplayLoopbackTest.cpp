#include "devtools/Autoplay.h"

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "account/FacebookController.h"
#include "devtools/BackendBalances.h"
#include "devtools/ButtonTaps.h"
#include "faultproxy/FaultProxy.h"
#include "platform/ads/LocalAdNetworkSettings.h"
#include "platform/engine/World.h"
#include "platform/physics/PhysicsSystem2D.h"
#include "platform/ui/Image.h"
#include "scenes/LoopbackGameTest.h"
#include "scenes/SceneCatalog.h"
#include "server/ServerTestSupport.h"
#include "server/storage/Query.h"

namespace devtools {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

constexpr const char* kClaimFunction = "Korvane-ClaimRewards";

// The game's main scene against the development backend on a loopback port, with a day of two short
// cards, played by the autoplay alone; with `faults_` set before Start, through the fault proxy.
class AutoplayLoopbackTest : public scenes::testing::LoopbackGameTest {
  protected:
    ~AutoplayLoopbackTest() override {
        // The game goes first, its kept-alive connections to the proxy with it, so that stopping the
        // proxy does not wait for them to time out.
        world_.Shutdown();
        values_.reset();
        services_.reset();
        if (proxy_) {
            proxy_->Stop();
        }
    }

    std::string ClientBackendUrl() override {
        if (faults_.empty()) {
            return server_->BaseUrl();
        }
        faultproxy::FaultProxy::Options options;
        options.target = server_->BaseUrl();
        options.rules = faults_;
        options.lossShape = lossShape_;
        auto proxy = faultproxy::FaultProxy::Start(std::move(options));
        EXPECT_TRUE(proxy.ok()) << proxy.error().message;
        if (!proxy) {
            return server_->BaseUrl();
        }
        proxy_ = std::move(proxy).value();
        return proxy_->BaseUrl();
    }

    // `configuration`, when given, is the remote configuration the backend serves.
    void Start(const std::string& configuration = {}) {
        // The expectations of the first test rest on these numbers: two cards of five spins make
        // ten spins, and the token and money wins on each card put both balances above zero.
        StartGame(server::testing::TestSettings(
                      {{"dailyRefreshAmounts", 2}, {"spinsPerMachine", 5}},
                      {{"tokenWinsPerCard", 2}, {"jackpotChance", 0}, {"moneyWinsPerCard", 1}}),
                  configuration);
    }

    // The autoplay joins the world before the splash scene loads, so it is there from that scene's
    // first frame.
    Autoplay& Play(Autoplay::BalancesFetch fetch = &BackendBalances::Fetch, Autoplay::Options options = {}) {
        Autoplay& player = world_.AddSystem<Autoplay>(world_, std::move(fetch), out_, options);
        world_.LoadSceneNow(scenes::kSplashScene);
        return player;
    }

    // Steps frames as the headless game does until the autoplay quits the game; false when a watchdog
    // of wall time runs out first.
    bool RunUntilOver(const std::function<void()>& eachFrame = {}) {
        return StepUntil(
            [&] {
                // The hook runs inside the condition, before the quit flag is read, so a test can
                // change the world or its own flags between steps.
                if (eachFrame) {
                    eachFrame();
                }
                return world_.quitRequested();
            },
            60);
    }

    // The player's balances as the backend's own function tells them, past the game's client.
    std::pair<int64_t, double> BackendBalancesOfThePlayer() {
        auto state = server_->backend().Invoke(
            "korvane-dev-getState",
            {{"FBid", account::FacebookController::FBid()}, {"gameName", "tarrowin"}, {"guest", true}});
        EXPECT_EQ(state.status, server::Backend::Invocation::Status::Answered) << state.message;
        // A missing field reads as -1, which cannot pass for an empty wallet and fails the checks
        // for amounts above zero.
        return {state.body.value("coins", int64_t{-1}), state.body.value("money", -1.0)};
    }

    // Wins an earlier run of the day was paid, in the backend's books before this run plays a card.
    void PayEarlierWins(int64_t tokens, int64_t moneyCents) {
        const auto paid = server_->backend().Inspect([&](server::Sql& sql) {
            server::Write(sql, "UPDATE players SET coins = coins + ?1, money_cents = money_cents + ?2",
                          tokens, moneyCents);
        });
        ASSERT_TRUE(paid.ok()) << paid.error().message;
    }

    std::vector<std::string> Lines() const {
        std::istringstream lines(out_.str());
        std::vector<std::string> all;
        for (std::string line; std::getline(lines, line);) {
            all.push_back(line);
        }
        return all;
    }

    platform::physics::PhysicsSystem2D& physics_ = world_.AddSystem<platform::physics::PhysicsSystem2D>();
    std::ostringstream out_;
    faultproxy::FaultRules faults_;
    faultproxy::LossShape lossShape_ = faultproxy::LossShape::Close;
    std::unique_ptr<faultproxy::FaultProxy> proxy_;
};

// The day's two cards, then two sets of two extra cards, each unlocked by a rewarded ad.
TEST_F(AutoplayLoopbackTest, ANewPlayersDayEndsWithTheWalletTheBackendKeeps) {
    Start();
    Autoplay& player = Play();
    ASSERT_TRUE(RunUntilOver()) << out_.str();
    ASSERT_TRUE(player.succeeded()) << player.failure() << "\n" << ::testing::PrintToString(log_.Texts());

    const std::vector<std::string> all = Lines();
    ASSERT_EQ(all.size(), 9U) << out_.str();
    for (size_t card = 0; card < 6; ++card) {
        EXPECT_THAT(all[card], MatchesRegex(fmt::format(R"(autoplay: card {} ".+": 5 spins, .*)", card + 1)));
    }
    // Today's chest, behind the calendar's first door.
    EXPECT_THAT(all[6], MatchesRegex(R"(autoplay: chests opened=1 items=[01] tokens=[0-9]+ money=[0-9.]+)"));
    // The first card finished completes "First card" (500 tokens); the link task pays 250.
    EXPECT_EQ(all[7], "autoplay: achievements claimed=2 tokens=750");
    EXPECT_EQ(player.cardsPlayed(), 6);
    EXPECT_EQ(player.spins(), 30);
    EXPECT_GE(player.adsWatched(), 2) << "a rewarded ad for each set of extra cards";

    // The last line's amounts are the backend's, and the backend's books agree with them.
    const auto [tokens, money] = BackendBalancesOfThePlayer();
    EXPECT_GT(tokens, 0) << "two token wins a card";
    EXPECT_GT(money, 0) << "one money win a card";
    EXPECT_THAT(all[8],
                MatchesRegex(fmt::format(R"(autoplay: cards=6 spins=30 tokens={} money={:.2f} ads={})",
                                         tokens, money, player.adsWatched())));
    EXPECT_EQ(server::testing::LedgerMismatches(server_->backend()), "");
    // Every money win was banked and every pop-up closed: the lobby says no card is left.
    EXPECT_NE(ButtonTaps::Find(world_, "MainCanvas/Screens/Menu/NoMore/NoticeArea/NoMoreCards"), nullptr);
}

// Two days with a day between them: the second day's calendar opens its door for free and offers the
// missed one for a rewarded video, which the autoplay watches; what the chests paid is part of what
// the wallet and the backend must agree on.
TEST_F(AutoplayLoopbackTest, TheSecondDayOpensTodaysChestAndTheMissedOneForAVideo) {
    Start();
    Autoplay::Options options;
    options.days = 2;
    options.moveClock = [this](int64_t seconds, std::function<void(platform::Status)> done) {
        clock_.Advance(2 * seconds * 1000);
        done({});
    };
    Autoplay& player = Play(&BackendBalances::Fetch, options);
    ASSERT_TRUE(RunUntilOver()) << out_.str();
    ASSERT_TRUE(player.succeeded()) << player.failure() << "\n" << out_.str();
    std::vector<std::string> chests;
    for (const std::string& line : Lines()) {
        if (line.starts_with("autoplay: chests ") || line.starts_with("autoplay: day ")) {
            chests.push_back(line.substr(0, line.find(" items=")));
        }
    }
    EXPECT_EQ(chests, (std::vector<std::string>{"autoplay: chests opened=1", "autoplay: day 2",
                                                "autoplay: chests opened=2"}));
    EXPECT_TRUE(log_.Contains("Autoplay: tapped door 3"));
    EXPECT_TRUE(log_.Contains("Autoplay: tapped door 2 (for a video)"));
    EXPECT_EQ(server::testing::LedgerMismatches(server_->backend()), "");
}

// With ads that never load the day is still played, without the extra cards.
TEST_F(AutoplayLoopbackTest, ADayWithoutAdsEndsWithoutTheExtraCards) {
    adNetwork_ = *platform::ads::LocalAdNetworkSettings::ForMode("fail");
    Start();
    Autoplay& player = Play();
    ASSERT_TRUE(RunUntilOver()) << out_.str();
    ASSERT_TRUE(player.succeeded()) << player.failure();
    const std::vector<std::string> all = Lines();
    ASSERT_EQ(all.size(), 5U) << out_.str();
    // Two cards are one short of the three the calendar asks for: it stays shut.
    EXPECT_EQ(all[2], "autoplay: chests opened=0 items=0 tokens=0 money=0.00");
    EXPECT_THAT(all[4], MatchesRegex(R"(autoplay: cards=2 spins=10 tokens=[0-9]+ money=[0-9.]+ ads=0)"));
    EXPECT_NE(ButtonTaps::Find(world_, "MainCanvas/Screens/Menu/NoMore/NoticeArea/ExtraCards"), nullptr);
}

TEST_F(AutoplayLoopbackTest, AnErrorScreenEndsTheRunWithItsReason) {
    Start(R"({"isLive": "0"})");
    Autoplay& player = Play();
    // True only says that the autoplay quit before the watchdog ran out; a failed run quits as
    // well, so success is checked separately.
    ASSERT_TRUE(RunUntilOver());
    EXPECT_FALSE(player.succeeded());
    EXPECT_THAT(player.failure(), HasSubstr("error screen (MainCanvas/Popups/ServersDown)"));
    EXPECT_EQ(out_.str(), "");
}

TEST_F(AutoplayLoopbackTest, AScreenThatStopsChangingTripsTheStallGuard) {
    Start();
    Autoplay& player = Play(&BackendBalances::Fetch, {.stallSeconds = 20});
    // Something that never goes away lies over the lobby once it shows: no card can be tapped.
    bool covered = false;
    ASSERT_TRUE(RunUntilOver([&] {
        // Waiting for the pages to exist and the loading screen to go makes the run stall while it
        // waits for a card, which is the wait the expected message names. `covered` keeps later
        // frames from adding more covers.
        if (!covered && ButtonTaps::Find(world_, "MainCanvas/Screens/Menu/SlotsScreen/Pages") &&
            !ButtonTaps::Find(world_, "MainCanvas/LoadingScreen")) {
            platform::GameObject& cover = world_.CreateObject("Cover", world_.Find("MainCanvas"));
            // Anchors at opposite corners with no extra size stretch the cover over the whole
            // canvas, whatever its resolution.
            cover.rectTransform()->SetAnchors({0, 0}, {1, 1});
            cover.rectTransform()->SetSizeDelta({0, 0});
            cover.AddComponent<platform::ui::Image>();
            covered = true;
        }
    }));
    // Without this, a stall from some earlier screen could be taken for the one the test sets up.
    ASSERT_TRUE(covered);
    EXPECT_FALSE(player.succeeded());
    EXPECT_THAT(player.failure(),
                MatchesRegex("stalled: nothing changed for 20 s on .*, waiting for the card "
                             ".* \\(covered by MainCanvas/Cover\\)"));
}

TEST_F(AutoplayLoopbackTest, TheWalletIsReadOnlyOnceNoAnswerIsOnItsWay) {
    Start();
    bool released = false;
    int framesAsked = 0;
    bool fetchedEarly = false;
    Autoplay::Options options;
    // Claims that answers are on their way until `released` is set, and counts how often the
    // autoplay asks. The locals are captured by reference, so they have to outlive the run.
    options.answersPending = [&] {
        ++framesAsked;
        return !released;
    };
    Autoplay& player = Play(
        [&](BalancesCompletion done) {
            // Once true it stays true, so a single fetch before the release is remembered to the
            // end of the run.
            fetchedEarly = fetchedEarly || !released;
            BackendBalances::Fetch(std::move(done));
        },
        options);
    // The 121st question lifts the count over 120, the next hook call sets `released`, and only
    // questions after that hear that nothing is pending.
    ASSERT_TRUE(RunUntilOver([&] { released = released || framesAsked > 120; }));
    EXPECT_TRUE(player.succeeded()) << player.failure();
    // Shows that the autoplay really was kept waiting; a run that had not asked could also leave
    // `fetchedEarly` false.
    EXPECT_GT(framesAsked, 120);
    EXPECT_FALSE(fetchedEarly);
}

TEST_F(AutoplayLoopbackTest, AWalletThatDisagreesWithTheBackendFailsTheRun) {
    Start();
    Autoplay& player = Play([](BalancesCompletion done) {
        BackendBalances::Fetch([done = std::move(done)](platform::Result<Balances> balances) {
            // Only a successful answer is altered; an error passes through as it is. One token too
            // many is enough to make the wallet and the backend disagree.
            if (balances) {
                balances->tokens += 1;
            }
            done(std::move(balances));
        });
    });
    ASSERT_TRUE(RunUntilOver());
    EXPECT_FALSE(player.succeeded());
    EXPECT_THAT(player.failure(),
                MatchesRegex("the wallet shows [0-9]+ tokens and [0-9.]+ money, the backend "
                             "has [0-9]+ tokens and [0-9.]+ money"));
}

// The wallet and the backend agree with each other when a claim fails (the win is neither paid nor
// shown in the wallet); only the wins the cards showed tell that something was lost.
TEST_F(AutoplayLoopbackTest, AWinShownButNeverPaidFailsTheRun) {
    faults_.Of(kClaimFunction).failEvery = 1;
    lossShape_ = faultproxy::LossShape::BadGateway;
    // Without the chests, whose payments would count among what the backend paid.
    Start(R"({"isLive": "1"})");
    Autoplay& player = Play();
    ASSERT_TRUE(RunUntilOver()) << out_.str();
    EXPECT_FALSE(player.succeeded());
    EXPECT_THAT(player.failure(),
                MatchesRegex("the cards and chests showed [1-9][0-9]* tokens and [0-9.]+ money, the "
                             "backend paid 0 tokens and 0.00 money during this run"));
    ASSERT_TRUE(proxy_);
    EXPECT_GT(proxy_->Counts()[kClaimFunction].failed, 0);
}

// A day begun in an earlier run: what the backend held at the start is not this run's.
TEST_F(AutoplayLoopbackTest, TheWinsShownAreComparedWithWhatTheBackendPaidDuringTheRun) {
    Start();
    bool paidBefore = false;
    Autoplay& player = Play([&](BalancesCompletion done) {
        if (!paidBefore) {
            paidBefore = true;
            PayEarlierWins(500, 125);
        }
        BackendBalances::Fetch(std::move(done));
    });
    ASSERT_TRUE(RunUntilOver()) << out_.str();
    EXPECT_TRUE(player.succeeded()) << player.failure();
    EXPECT_TRUE(paidBefore);
    const auto [tokens, money] = BackendBalancesOfThePlayer();
    EXPECT_GT(tokens, 500);
    EXPECT_GT(money, 1.25);
}

// A task the backend paid before (an earlier run, another device) is claimed again at the end of the
// day, since the device keeps no record of it, and counts as nothing: only what paid is counted.
TEST_F(AutoplayLoopbackTest, TheClaimsAtTheEndOfTheDayCountOnlyWhatTheBackendPaid) {
    Start();
    bool paidBefore = false;
    Autoplay& player = Play([&](BalancesCompletion done) {
        if (!paidBefore) {
            paidBefore = true;
            auto claimed = server_->backend().Invoke("Korvane_live_achievementCompleteClaim",
                                                     {{"FBid", account::FacebookController::FBid()},
                                                      {"achievementName", "Visit Our Page"},
                                                      {"gameName", "tarrowin"}});
            EXPECT_EQ(claimed.status, server::Backend::Invocation::Status::Answered) << claimed.message;
        }
        BackendBalances::Fetch(std::move(done));
    });
    ASSERT_TRUE(RunUntilOver()) << out_.str();
    ASSERT_TRUE(player.succeeded()) << player.failure();
    EXPECT_THAT(out_.str(), HasSubstr("autoplay: achievements claimed=1 tokens=500\n"));
    EXPECT_TRUE(log_.Contains("Autoplay: the link task \"Visit Our Page\" paid nothing (paid before)"));
    EXPECT_TRUE(log_.Contains("Autoplay: claimed the achievement first_card for 500 tokens"));
    // The lobby again, for whatever comes after.
    EXPECT_NE(ButtonTaps::Find(world_, "MainCanvas/Screens/Menu"), nullptr);
    EXPECT_EQ(server::testing::LedgerMismatches(server_->backend()), "");
}

// Through a network that loses every third claim's answer after the backend paid it, and is slow to
// answer claims (though not slower than a spin), every win the cards showed is paid once and the
// wallet ends where the backend's balances are. A claim sent again for an answer that was lost must
// not be paid twice, nor refused.
TEST_F(AutoplayLoopbackTest, ADayBehindALossyNetworkEndsWithEveryWinShownPaid) {
    faults_.Of(kClaimFunction) = {.delay = std::chrono::milliseconds(300), .loseEvery = 3};
    Start();
    Autoplay& player = Play();
    ASSERT_TRUE(RunUntilOver()) << out_.str();
    EXPECT_TRUE(player.succeeded()) << player.failure();
    ASSERT_TRUE(proxy_);
    EXPECT_GT(proxy_->Counts()[kClaimFunction].lost, 0);
    EXPECT_EQ(server::testing::LedgerMismatches(server_->backend()), "");
}

}  // namespace
}  // namespace devtools
