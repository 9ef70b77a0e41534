#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "backend/AWS.h"
#include "cards/ClaimOutbox.h"
#include "platform/cloud/ScriptedCloudFunctions.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/storage/SqlitePreferenceStore.h"
#include "platform/storage/TemporaryFolder.h"

namespace cards {
namespace {

using platform::cloud::CloudInvokeRequest;
using platform::cloud::ScriptedCloudFunctions;
using Json = nlohmann::json;

constexpr const char* kClaimFunction = "Korvane-ClaimRewards";
constexpr const char* kPlayer = "player-7";
constexpr double kFrame = 1.0 / 60.0;

SpinRewardClaim ClaimOf(int spin, int winType = 0, const std::string& amount = "0") {
    return {.FBid = kPlayer,
            .machineName = "Card0",
            .machineSpinNumber = spin,
            .winType = winType,
            .amount = amount};
}

// One run of the game: a world with the backend client and the outbox over a preference file on disk.
// The backend answers a claim with the spin count so far unless `answer` says otherwise.
struct GameRun {
    explicit GameRun(const std::filesystem::path& preferenceFile) : preferences(preferenceFile) {
        backend->Handle(kClaimFunction, [this](const CloudInvokeRequest& request) {
            const Json claim = Json::parse(request.payload);
            const int spin = claim["machineSpinNumber"];
            if (answer) {
                if (auto scripted = answer(spin)) {
                    return *std::move(scripted);
                }
            }
            ++spinsDone;
            return ScriptedCloudFunctions::Ok(
                Json{{"spinsDone", spinsDone}, {"coins", 10 * spinsDone}, {"money", 0}}.dump());
        });
        platform::GameObject& systems = world->CreateObject("Systems");
        auto& aws = systems.AddComponent<backend::AWS>();
        aws.lambdaClientFactory = [this](backend::AWS::CredentialsSource, const std::string&) {
            return backend;
        };
        aws.preferences = &preferences;
        aws.sources.userId = [] {
            return std::string(kPlayer);
        };
        outbox = &systems.AddComponent<ClaimOutbox>();
        outbox->preferences = &preferences;
        // The backend client's start forgets any earlier sign-in; nobody is signed in yet.
        Frames(1);
    }
    ~GameRun() { backend::AWS::userInitChecksComplete = false; }

    void Frames(int count) { world->RunFrames(count, kFrame); }
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }
    void SignedIn() { backend::AWS::userInitChecksComplete = true; }

    // The spin numbers of the claims sent so far, in order.
    std::vector<int> Sent() const {
        std::vector<int> spins;
        for (const auto& payload : backend->PayloadsOf(kClaimFunction)) {
            spins.push_back(Json::parse(payload)["machineSpinNumber"]);
        }
        return spins;
    }
    std::vector<int> PendingSpins() const {
        std::vector<int> spins;
        for (const auto& claim : outbox->Pending()) {
            spins.push_back(claim.machineSpinNumber);
        }
        return spins;
    }

    platform::SqlitePreferenceStore preferences;
    std::unique_ptr<platform::World> world = std::make_unique<platform::World>();
    std::shared_ptr<ScriptedCloudFunctions> backend =
        std::make_shared<ScriptedCloudFunctions>(world->mainThreadQueue());
    ClaimOutbox* outbox = nullptr;
    int spinsDone = 0;
    std::function<std::optional<platform::cloud::CloudInvokeResult>(int spin)> answer;
};

class ClaimOutboxTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder.Ok()); }
    std::filesystem::path File() const { return folder / "preferences.sqlite"; }

    platform::storage_test::TemporaryFolder folder;
    platform::log::Capture log;
};

// A game killed with claims unanswered sends them at its next start, once the player is known to the
// backend, in spin order and one at a time.
TEST_F(ClaimOutboxTest, ClaimsLeftByAKilledRunGoOutInOrderAtTheNextStart) {
    {
        GameRun run(File());
        run.SignedIn();
        run.backend->SetDown(true);
        for (int spin = 0; spin < 3; ++spin) {
            run.outbox->Add(ClaimOf(spin));
        }
        run.Seconds(2);
        // Only the oldest claim is ever out: the backend takes a card's claims in spin order.
        ASSERT_GE(run.Sent().size(), 2U);
        EXPECT_EQ(run.Sent(), std::vector<int>(run.Sent().size(), 0));
        EXPECT_EQ(run.outbox->Outstanding(kPlayer), 3U);
        EXPECT_EQ(run.outbox->Outstanding("someone-else"), 0U);
    }
    GameRun next(File());
    EXPECT_EQ(next.PendingSpins(), (std::vector<int>{0, 1, 2}));
    next.Seconds(1);
    EXPECT_TRUE(next.Sent().empty()) << "nothing is sent before the player is known to the backend";

    next.backend->SetHolding(true);
    next.SignedIn();
    next.Frames(2);
    EXPECT_EQ(next.Sent(), (std::vector<int>{0}));
    for (size_t answered = 1; answered <= 3; ++answered) {
        next.Frames(2);
        EXPECT_EQ(next.Sent().size(), answered) << "the next claim waits for the answer before it";
        ASSERT_EQ(next.backend->ReleaseHeld(), 1U);
        next.Frames(2);
    }
    EXPECT_EQ(next.Sent(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(next.outbox->Empty());
    EXPECT_FALSE(next.preferences.HasKey(ClaimOutbox::kPendingClaimsKey));
}

// A claim that got no answer stays first and goes again after waits that grow; one the backend
// refused is logged and dropped, and the claims after it still go.
TEST_F(ClaimOutboxTest, AClaimWithoutAnswerIsRetriedAndARefusedOneIsDropped) {
    GameRun run(File());
    run.SignedIn();
    int failuresLeft = 3;
    run.answer = [&](int spin) -> std::optional<platform::cloud::CloudInvokeResult> {
        if (spin == 0 && failuresLeft > 0) {
            --failuresLeft;
            return ScriptedCloudFunctions::NetworkFailure("timed out");
        }
        if (spin == 1) {
            return ScriptedCloudFunctions::FunctionError("spin 1 of 'Card0' was dealt winType 0");
        }
        return std::nullopt;
    };
    std::vector<std::string> answers;
    for (int spin = 0; spin < 3; ++spin) {
        run.outbox->Add(ClaimOf(spin), [&answers](const std::string& error,
                                                  std::optional<wallet::WalletAndTotalCardsPlayed> wallet) {
            answers.push_back(wallet ? "coins " + std::to_string(wallet->coins) : error);
        });
    }
    // Failed at once, again after 1 s, then after 2 s more: still only spin 0, still kept.
    run.Seconds(0.5);
    EXPECT_EQ(run.Sent(), (std::vector<int>{0}));
    run.Seconds(1);
    EXPECT_EQ(run.Sent(), (std::vector<int>{0, 0}));
    run.Seconds(1);
    EXPECT_EQ(run.Sent(), (std::vector<int>{0, 0})) << "the second wait is longer";
    run.Seconds(1.5);
    EXPECT_EQ(run.Sent(), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(answers.empty()) << "a claim without answer is not answered to its spin";
    EXPECT_TRUE(log.Contains("the claim of spin 0 of Card0 got no answer"));
    EXPECT_TRUE(run.preferences.HasKey(ClaimOutbox::kPendingClaimsKey));

    run.Seconds(5);
    EXPECT_EQ(run.Sent(), (std::vector<int>{0, 0, 0, 0, 1, 2}));
    EXPECT_EQ(answers,
              (std::vector<std::string>{"coins 10", "spin 1 of 'Card0' was dealt winType 0", "coins 20"}));
    EXPECT_TRUE(log.Contains("the backend refused the claim of spin 1 of Card0; it is dropped"));
    EXPECT_TRUE(run.outbox->Empty());
    EXPECT_FALSE(run.preferences.HasKey(ClaimOutbox::kPendingClaimsKey));
}

// A card state settles the claims whose spins it shows paid (their answers were lost, or are still on
// their way: the spins are in its count), and shows the spins of the claims still out as played, so
// that a state fetched at the next start or by a refresh does not deal them again.
TEST_F(ClaimOutboxTest, ACardStateSettlesPaidClaimsAndShowsTheOthersPlayed) {
    GameRun run(File());
    run.backend->SetDown(true);
    run.outbox->Add(ClaimOf(0));
    run.outbox->Add(ClaimOf(1, 1, "5"));
    run.outbox->Add(ClaimOf(2, 3, "250"));
    SlotsState state;
    state.machines.emplace();
    Slot& card = state.machines->emplace_back();
    card.machineName = "Card0";
    card.spinsDoneOnMachine = 1;
    card.outcomes = {{.isClaimed = true}, {.amount = 5, .winType = 1}, {.amount = 250, .winType = 3}, {}};
    const SlotsState received = state;

    run.outbox->Settle("someone-else", state);
    EXPECT_EQ(run.PendingSpins(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(state, received) << "another player's claims say nothing about this state";

    run.outbox->Settle(kPlayer, state);
    EXPECT_EQ(run.PendingSpins(), (std::vector<int>{1, 2}));
    EXPECT_EQ(run.outbox->Outstanding(kPlayer), 2U);
    EXPECT_TRUE(state.machines->at(0).outcomes[1].isClaimed);
    EXPECT_TRUE(state.machines->at(0).outcomes[2].isClaimed);
    EXPECT_FALSE(state.machines->at(0).outcomes[3].isClaimed);
    EXPECT_EQ(state.machines->at(0).spinsDoneOnMachine, 3);
    EXPECT_TRUE(state.machines->at(0).isComplete) << "its jackpot was played";
}

}  // namespace
}  // namespace cards
