/*
 * Checks how recorded analytics events turn into counted stats, and how a stat that crosses a
 * threshold reports a token. A test sets up a StatsRig, with or without saved stats, signals the
 * settings through SettingsArrive and records events through the backend client, which the tracker
 * listens to. Nothing is counted until the settings arrive; earlier events are kept and counted
 * then. The configuration is static, so the rig installs it on construction and resets it on
 * destruction.
 */
#include "promotions/LocalStatsTracking.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "backend/AWS.h"
#include "backend/GameSettings.h"
#include "platform/cloud/ScriptedCloudFunctions.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/storage/MemoryPreferenceStore.h"

namespace promotions {
namespace {

using Json = nlohmann::json;
constexpr const char* kFunction = "Framework-GetLifetimeStats";

// "Card_Played" adds 1 to "cards", "Token_Won" its number to "tokens"; criteria on the lifetime
// tokens at 5 and 10 (in that order) and at 10 alone, and an instant one on "Cash_Out".
backend::settings StatsConfig() {
    backend::settings settings;
    // Both prefixes apply to a tracked event, so Token_Won feeds total_tokens and session_tokens.
    // The criteria below name their stat with the prefix included.
    settings.statsSettings = backend::StatsSettings{
        .totalPrefix = "total_",
        .sessionPrefix = "session_",
        .trackedStats = {{"Card_Played", {{"cards", "1"}}}, {"Token_Won", {{"tokens", "numberInfo"}}}}};
    settings.cpaEvents = {
        {"total_tokens", "threshold", {{"tok5", 5}, {"tok10", 10}}},
        {"session_tokens", "threshold", {{"sess10", 10}}},
        {"Cash_Out", "instant", {{"cash1", 0}, {"cash2", 0}}},
    };
    return settings;
}

class StatsRig {
  public:
    // An empty argument writes no preference at all, which is the first-start case, whereas "{}"
    // writes one that holds no stats.
    explicit StatsRig(std::string saved = {}) {
        backend::GameSettings::gameSettings = StatsConfig();
        if (!saved.empty()) {
            preferences.SetString("LifetimeStats", saved);
        }
        world.BeginActivationBatch();
        platform::GameObject& systems =
            world.CreateObject("Systems", nullptr, platform::TransformKind::Plain);
        aws = &systems.AddComponent<backend::AWS>();
        aws->IdentityPoolId = "eu-west-2:pool";
        aws->preferences = &preferences;
        aws->lambdaClientFactory = [this](backend::AWS::CredentialsSource, const std::string&) {
            return functions;
        };
        aws->sources.userId = [] {
            return std::string("player-1");
        };
        stats = &systems.AddComponent<LocalStatsTracking>();
        stats->preferences = &preferences;
        world.EndActivationBatch();
        world.RunFrames(1, 0.1);
    }
    ~StatsRig() { backend::GameSettings::gameSettings.reset(); }

    // The frames let a stats request and its answer pass through the main-thread queue before the
    // test goes on.
    void SettingsArrive() {
        backend::GameSettings::GrabedSettings.Raise();
        world.RunFrames(3, 0.1);
    }
    void Event(const std::string& description, float number = 0) {
        aws->RecordEvent("Menu", description, number);
    }
    // Returns -1 for a stat that does not exist, to keep it apart from one that exists at 0.
    float Stat(const std::string& name) const {
        auto found = stats->_stats.find(name);
        return found == stats->_stats.end() ? -1 : found->second;
    }
    // With nothing saved the fallback text parses to JSON null, so a comparison fails instead of
    // the parse.
    Json Saved() const { return Json::parse(preferences.GetString("LifetimeStats", "null")); }

    platform::MemoryPreferenceStore preferences;
    platform::log::Capture log;
    platform::World world;
    std::shared_ptr<platform::cloud::ScriptedCloudFunctions> functions =
        std::make_shared<platform::cloud::ScriptedCloudFunctions>(world.mainThreadQueue());
    backend::AWS* aws = nullptr;
    LocalStatsTracking* stats = nullptr;
};

TEST(LocalStatsTrackingTest, EventsCountTwiceAndOnlyTheLifetimeStatsAreSaved) {
    StatsRig rig;
    rig.functions->Answer(kFunction, R"({"dictionary":""})");
    rig.SettingsArrive();
    EXPECT_TRUE(rig.log.Contains("CPA Event Controller - No Server LT stats found"));
    for (int i = 0; i < 3; ++i) {
        rig.Event("Card_Played");
    }
    rig.Event("Unrelated");
    EXPECT_EQ(rig.Stat("session_cards"), 3);
    EXPECT_EQ(rig.Stat("total_cards"), 3);
    EXPECT_EQ(rig.Saved(), (Json{{"total_cards", 3}}));
    EXPECT_TRUE(rig.log.Contains("CPA Event Controller - _valueMapper.TryGetValue(Unrelated) FAILED"));

    // An event without a number creates its stat at 0 and raises no increase.
    int increases = 0;
    platform::Connection watch = LocalStatsTracking::OnStatValueIncreased.Connect(
        [&increases](const std::string&, float, float) { ++increases; });
    // The default number 0 creates total_tokens, so Stat gives 0 instead of -1, but going from
    // nothing to 0 is no increase.
    rig.Event("Token_Won");
    EXPECT_EQ(rig.Stat("total_tokens"), 0);
    EXPECT_EQ(increases, 0);
}

TEST(LocalStatsTrackingTest, ACriterionIsReportedOnceOnTheIncreaseThatCrossesIt) {
    StatsRig rig("{}");
    rig.SettingsArrive();
    rig.Event("Token_Won", 11);  // 0 -> 11: of 5 and 10, the first listed that fits
    // The jump to 11 passes both 5 and 10, yet total_tokens reports only tok5. The later steps, 11
    // to 13 and 13 to 16, start above both thresholds, so tok10 is not made up for.
    EXPECT_EQ(rig.stats->reportedTokens, (std::vector<std::string>{"sess10", "tok5"}));
    rig.Event("Token_Won", 2);
    rig.Event("Token_Won", 3);
    EXPECT_EQ(rig.stats->reportedTokens.size(), 2u);
    EXPECT_TRUE(rig.log.Contains(
        "CPA Event Controller - Fired event related to total_tokens, threshold: 5, token: tok5"));

    rig.Event("Cash_Out");
    // An instant criterion needs no stat: the event itself reports both tokens listed for it.
    EXPECT_EQ(rig.stats->reportedTokens, (std::vector<std::string>{"sess10", "tok5", "cash1", "cash2"}));
    EXPECT_TRUE(rig.log.Contains("CPA Event Controller - Fired event related to Cash_Out, token: cash1"));
}

// The saved 9 plus the early 3 makes 12, which crosses 10 but not 5, as 9 was already above that.
// The session stat reaches only 3, so sess10 stays out, and the early Cash_Out reports neither of
// its tokens.
TEST(LocalStatsTrackingTest, EventsBeforeTheSettingsAreCountedAtInitWithoutInstantCriteria) {
    StatsRig rig(R"({"total_tokens":9})");
    rig.Event("Cash_Out");
    rig.Event("Token_Won", 3);
    rig.Event("Card_Played");
    EXPECT_TRUE(rig.stats->_stats.empty()) << "nothing counted before the settings";
    rig.SettingsArrive();
    EXPECT_EQ(rig.functions->CallCount(kFunction), 0u) << "saved stats win";
    EXPECT_EQ(rig.Stat("total_tokens"), 12);
    EXPECT_EQ(rig.Stat("total_cards"), 1);
    EXPECT_EQ(rig.stats->reportedTokens, std::vector<std::string>{"tok10"});
}

TEST(LocalStatsTrackingTest, AFirstStartTakesTheBackendsStats) {
    StatsRig rig;
    // The stats travel as JSON text inside a JSON string, hence the raw literal within the outer
    // object.
    rig.functions->Answer(kFunction, Json{{"dictionary", R"({"total_cards":40})"}}.dump());
    rig.SettingsArrive();
    ASSERT_EQ(rig.functions->CallCount(kFunction), 1u);
    EXPECT_EQ(Json::parse(rig.functions->PayloadsOf(kFunction)[0]),
              (Json{{"gameName", "tarrowin"}, {"UID", "player-1"}}));
    rig.Event("Card_Played");
    // The backend's 40 is the starting value, and the sum is also what gets saved.
    EXPECT_EQ(rig.Stat("total_cards"), 41);
    EXPECT_EQ(rig.Saved(), (Json{{"total_cards", 41}}));
}

}  // namespace
}  // namespace promotions
