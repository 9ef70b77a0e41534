/*
 * Lets the autoplay play the game's main scene against a loopback backend and checks how the run
 * ends, with a printed summary or with a failure text. A test calls Start(), then Play(), which
 * adds the autoplay and loads the splash scene, then RunUntilOver(), which steps frames until the
 * world is asked to quit. The autoplay prints to `out_`, which the tests read beside succeeded()
 * and failure(). The final wallet is compared with balances from a fetch function, which a test
 * can wrap to watch the call or alter its answer.
 */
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
#include "platform/engine/World.h"
#include "platform/physics/PhysicsSystem2D.h"
#include "platform/ui/Image.h"
#include "scenes/LoopbackGameTest.h"
#include "scenes/SceneCatalog.h"
#include "server/ServerTestSupport.h"

namespace devtools {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// The game's main scene against the development backend on a loopback port, with a day of two short
// cards, played by the autoplay alone.
class AutoplayLoopbackTest : public scenes::testing::LoopbackGameTest {
  protected:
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

    // The world belongs to the base class, so it already exists when this initializer adds the
    // physics system, ahead of anything a test body adds.
    platform::physics::PhysicsSystem2D& physics_ = world_.AddSystem<platform::physics::PhysicsSystem2D>();
    std::ostringstream out_;
};

TEST_F(AutoplayLoopbackTest, ANewPlayersDayEndsWithTheWalletTheBackendKeeps) {
    Start();
    Autoplay& player = Play();
    ASSERT_TRUE(RunUntilOver()) << out_.str();
    ASSERT_TRUE(player.succeeded()) << player.failure() << "\n" << ::testing::PrintToString(log_.Texts());

    std::istringstream lines(out_.str());
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line)) {
        all.push_back(line);
    }
    // One line for each card and one for the totals; the count is asserted because the lines are
    // read by index below.
    ASSERT_EQ(all.size(), 3U) << out_.str();
    EXPECT_THAT(all[0], MatchesRegex(R"(autoplay: card 1 ".+": 5 spins, .*)"));
    EXPECT_THAT(all[1], MatchesRegex(R"(autoplay: card 2 ".+": 5 spins, .*)"));
    EXPECT_EQ(player.cardsPlayed(), 2);
    EXPECT_EQ(player.spins(), 10);

    // The last line's amounts are the backend's, and the backend's books agree with them.
    const auto [tokens, money] = BackendBalancesOfThePlayer();
    EXPECT_GT(tokens, 0) << "two token wins a card";
    EXPECT_GT(money, 0) << "one money win a card";
    // The backend's amounts are written into the pattern, money with two decimals: 30 tokens and
    // 1.5 money would have to read `tokens=30 money=1.50`. Frames and game seconds differ between
    // runs, so they are matched by shape only.
    EXPECT_THAT(all[2],
                MatchesRegex(fmt::format(
                    R"(autoplay: cards=2 spins=10 tokens={} money={:.2f} frames=[0-9]+ game_seconds=[0-9.]+)",
                    tokens, money)));
    EXPECT_EQ(server::testing::LedgerMismatches(server_->backend()), "");
    // Every money win was banked and every pop-up closed: the lobby says no card is left.
    EXPECT_NE(ButtonTaps::Find(world_, "MainCanvas/Screens/Menu/NoMore"), nullptr);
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

}  // namespace
}  // namespace devtools
