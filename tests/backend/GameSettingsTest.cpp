/*
 * Checks how the game settings are parsed, fetched and announced, and how the same component shows
 * the help screen. The record tests hand JSON straight to the reader. The fetching tests raise
 * OnUserInitChecksComplete, which makes the component send its request, and then run frames so
 * that the scripted answer is handled. Results are read from GameSettings statics and the
 * GrabedSettings signal; since statics outlive a scene, the fixture deliberately starts with a
 * stale Done.
 */
#include "backend/GameSettings.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/BannerController.h"
#include "backend/AWS.h"
#include "backend/AWSFixture.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "promotions/Onboarding.h"

namespace backend {
namespace {

using platform::cloud::CloudInvokeResult;
using platform::cloud::ScriptedCloudFunctions;

constexpr const char* kSettingsFunction = "Korvane-GetSettings";

// Every member of the settings and of each nested record, with values unlike the defaults.
constexpr const char* kFullSettings = R"({
  "spinsPerMachine": 5, "objectsAfterAdWatched": 2, "amountOfAdRefreshes": 3, "dailyRefreshAmounts": 4,
  "minimumCashoutAmount": 12.5, "coinsPerVoucher": 1000, "showInviteFriendAchievement": true,
  "currencies": [{"name": "GBP", "symbol": "£"}, {"name": "USD", "symbol": "$"}],
  "refreshTimes": ["0600", "2130"],
  "whenToShowAds": [{"afterMachine": 3, "type": "rewarded"}],
  "adTriggers": [{"conditions": [{"prop": "entitiesCompleteThisRefresh", "conditionOperator": "=",
                                  "value": 4, "comparisonType": "int"}],
                  "adTypeToShow": "inter", "placement": "lobby"}],
  "awsEventSettings": {"batchEvents": true, "sendInterval": 30, "immediateSendEvents": ["Lobby_Ready"]},
  "statsSettings": {"totalPrefix": "total_", "sessionPrefix": "session_",
                    "trackedStats": {"Tokens_Won": [{"propertyToIncrement": "tokens",
                                                     "incrementBy": "numberInfo"}]}},
  "cpaEvents": [{"property": "total_tokens", "type": "threshold",
                 "criteria": [{"token": "abc123", "threshold": 500.5}]}],
  "somethingNew": {"ignored": true}
})";

// The record that kFullSettings must read as; the two have to be changed together. "somethingNew"
// has no counterpart here, so comparing for equality also shows that unknown members are ignored.
// 12.5 and 500.5 are exact in a float, so the comparison needs no tolerance.
settings FullSettings() {
    return {
        .spinsPerMachine = 5,
        .objectsAfterAdWatched = 2,
        .amountOfAdRefreshes = 3,
        .dailyRefreshAmounts = 4,
        .minimumCashoutAmount = 12.5f,
        .coinsPerVoucher = 1000,
        .showInviteFriendAchievement = true,
        .currencies = {{"GBP", "£"}, {"USD", "$"}},
        .refreshTimes = {"0600", "2130"},
        .whenToShowAds = {{3, "rewarded"}},
        .adTriggers = {{{{"entitiesCompleteThisRefresh", "=", 4, "int"}}, "inter", "lobby"}},
        .awsEventSettings = AWSEventSettings{true, 30, {"Lobby_Ready"}},
        .statsSettings = StatsSettings{"total_", "session_", {{"Tokens_Won", {{"tokens", "numberInfo"}}}}},
        .cpaEvents = {{"total_tokens", "threshold", {{"abc123", 500.5f}}}},
    };
}

TEST(SettingsRecordTest, ReadsEveryNestedRecordAndDefaultsWhatIsMissing) {
    auto full = platform::json::Read<settings>(kFullSettings);
    ASSERT_TRUE(full.ok()) << full.error().message;
    EXPECT_EQ(*full, FullSettings());

    auto empty = platform::json::Read<settings>("{}");
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(*empty, settings{});
    // Nested records that are absent stay empty instead of becoming records full of defaults, so a
    // reader can tell "not sent" from "sent with default values".
    EXPECT_EQ(empty->awsEventSettings, std::nullopt);
    EXPECT_EQ(empty->statsSettings, std::nullopt);
}

// The client and the settings component on one object, the way the main scene holds them.
class GameSettingsTest : public testing::AWSFixture {
  protected:
    GameSettingsTest() {
        // Left over from an earlier scene: a new component starts from "not received".
        GameSettings::Done = true;
        // Supplies the id that the settings request later carries as its "UID".
        aws_.sources.userId = [] {
            return std::string("player-7");
        };
        component_ = &aws_.gameObject().AddComponent<GameSettings>();
        Frames();
    }

    // Initialised before the constructor body runs, which is why the body can already use the
    // client and add the component to its object.
    AWS& aws_ = CreateAWS();
    GameSettings* component_ = nullptr;
};

// An ad schedule entry or trigger rule missing a member, or with one of the wrong type, is left out
// with a warning; the rest of the settings, and the good entries, still read.
TEST(SettingsRecordTest, BadAdEntriesAreSkippedAndTheRestStillReads) {
    platform::log::Capture log;
    const std::string text = R"({"coinsPerVoucher": 77,
        "whenToShowAds": [{"afterMachine": 2, "type": "interstitial"}, {"afterMachine": "3", "type": "rewarded"},
                          {"type": "rewarded"}, 7, {"afterMachine": 4, "type": "banner"}],
        "adTriggers": [{"placement": "gameplayToLobby", "adTypeToShow": "inter",
                        "conditions": [{"prop": "entitiesCompleteThisRefresh", "conditionOperator": "=", "value": 3}]},
                       {"placement": "gameplayToLobby", "adTypeToShow": "inter",
                        "conditions": [{"prop": "x", "conditionOperator": "=", "value": "three"}]},
                       {"adTypeToShow": "inter", "conditions": []}]})";
    // The filter works on the text, ahead of the typed read: a member of the wrong type makes that
    // read fail as a whole, as the "unreadable answer" case further down shows.
    auto read = platform::json::Read<settings>(GameSettings::WithoutBadAdEntries(text));
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->coinsPerVoucher, 77);
    // Of five entries the first and the last survive. The quoted "3", the missing afterMachine and
    // the bare 7 cost one warning each, which gives the 3 counted below.
    ASSERT_EQ(read->whenToShowAds.size(), 2u);
    EXPECT_EQ(read->whenToShowAds[1].type, "banner");  // an unknown type is kept: it shows an interstitial
    // Only the first of three rules is kept, although its condition has no comparisonType. The
    // second has text as its value and the third has no placement, hence two warnings.
    ASSERT_EQ(read->adTriggers.size(), 1u);
    EXPECT_EQ(read->adTriggers[0].conditions[0].value, 3);
    EXPECT_EQ(log.Count("whenToShowAds["), 3u);
    EXPECT_EQ(log.Count("adTriggers["), 2u);
}

TEST_F(GameSettingsTest, InitCheckFetchesSettingsAndAnnouncesThemBeforeDone) {
    // The fixture set Done to true just before adding the component, so false here means that the
    // component itself cleared it.
    EXPECT_FALSE(GameSettings::Done);
    EXPECT_EQ(GameSettings::instance, component_);
    backend_->Answer(kSettingsFunction, kFullSettings);
    backend_->Answer("Framework-RecordEventBatch", "{}");
    // Recorded before any settings have arrived, so the event has to wait; the end of the test
    // checks that it is then sent.
    aws_.RecordEvent("Loading", "App_Start");

    // Stores the value of Done at each announcement. The single false expected below proves two
    // things: the signal was raised once, and listeners ran before Done was set.
    std::vector<bool> doneWhenRaised;
    platform::Connection listening = GameSettings::GrabedSettings.Connect([&] {
        doneWhenRaised.push_back(GameSettings::Done);
        EXPECT_EQ(GameSettings::gameSettings, FullSettings());
    });
    AWS::OnUserInitChecksComplete.Raise();
    // Checked before any frame has run, so the request must leave during Raise itself.
    EXPECT_EQ(backend_->PayloadsOf(kSettingsFunction),
              std::vector<std::string>{R"({"gameName":"tarrowin","UID":"player-7"})"});
    Frames();

    EXPECT_EQ(doneWhenRaised, std::vector<bool>{false});
    EXPECT_TRUE(GameSettings::Done);
    EXPECT_EQ(component_->gameSettingsShow, FullSettings());
    EXPECT_TRUE(log_.Contains("settings - 1000"));
    EXPECT_TRUE(log_.Contains("Settings Grabbed"));
    // The analytics recorder took its part: the waiting event goes out at the next fixed step.
    Frames(3);
    EXPECT_EQ(backend_->CallCount("Framework-RecordEventBatch"), 1u);
}

TEST_F(GameSettingsTest, FailedRequestLeavesDoneUnsetAndIsNotRetried) {
    struct Case {
        const char* name;
        CloudInvokeResult answer;
    };
    // The empty errorMessage matters: unknown members are ignored, so that answer would otherwise
    // read as a valid record of defaults, just as "{}" does. The presence of the member marks the
    // failure, not its text.
    const Case cases[] = {
        {"function error", ScriptedCloudFunctions::FunctionError("no such game")},
        {"empty error message", ScriptedCloudFunctions::Ok(R"({"errorMessage":""})")},
        {"no answer", ScriptedCloudFunctions::NetworkFailure("connection refused")},
        {"unreadable answer", ScriptedCloudFunctions::Ok(R"({"coinsPerVoucher":"many"})")},
    };
    int raised = 0;
    platform::Connection listening = GameSettings::GrabedSettings.Connect([&] { ++raised; });
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Clears the calls of the previous case, so that the count of 1 below belongs to this case
        // alone.
        backend_->ClearCalls();
        backend_->Handle(kSettingsFunction, [&](const auto&) { return entry.answer; });
        AWS::OnUserInitChecksComplete.Raise();
        // Runs more frames than an answer needs, to give a retry the chance to show up in the call
        // count.
        Frames(5);
        EXPECT_EQ(backend_->CallCount(kSettingsFunction), 1u);
        EXPECT_FALSE(GameSettings::Done);
        EXPECT_EQ(GameSettings::gameSettings, std::nullopt);
        EXPECT_TRUE(log_.Contains("No Settings Grabbed."));
    }
    EXPECT_EQ(raised, 0);
}

TEST_F(GameSettingsTest, SecondComponentGoesAwayAndFetchesNothing) {
    backend_->Answer(kSettingsFunction, "{}");
    // Held as a Ref because the component is expected to disappear: the Ref then tests false,
    // where a plain pointer would dangle.
    platform::Ref<GameSettings> second = &world_->CreateObject("Other").AddComponent<GameSettings>();
    Frames();
    EXPECT_FALSE(second);
    EXPECT_EQ(GameSettings::instance, component_);
    AWS::OnUserInitChecksComplete.Raise();
    // One call for one Raise shows that the second component left no listener behind that would
    // fetch as well.
    EXPECT_EQ(backend_->CallCount(kSettingsFunction), 1u);
}

TEST_F(GameSettingsTest, HelpHidesTheBannerUntilItCloses) {
    auto& banner = world_->CreateObject("Banner").AddComponent<ads::BannerController>();
    auto& canvas = world_->CreateObject("Canvas");
    // Created under the world's templates, so this object serves as the pattern to clone and is
    // not itself the screen on display.
    auto& help = world_->CreateObject("Help", &world_->templates());
    auto& close = world_->CreateObject("Close", &help).AddComponent<platform::ui::Button>();
    // The button is a child of the template and is therefore cloned with it; the test later looks
    // it up by name inside the clone.
    help.AddComponent<promotions::Onboarding>()._closeButton = close;
    component_->OnBoarding = help;
    component_->helpParent = canvas;
    component_->_bannerController = banner;

    component_->ShowHelp();
    ASSERT_EQ(canvas.childCount(), 1u);
    // The clone is the canvas's only child. The Ref lets the test see it vanish after closing.
    platform::Ref<platform::GameObject> screen = canvas.GetChild(0);
    EXPECT_FALSE(banner._shouldBeActive);

    // The clone's own button closes the clone.
    auto* cloneButton = screen->FindChild("Close")->GetComponent<platform::ui::Button>();
    ASSERT_TRUE(cloneButton->Click());
    // Read before the next frame: the click itself brings the banner back, while the clone is only
    // expected to be gone after Frames().
    EXPECT_TRUE(banner._shouldBeActive);
    Frames();
    EXPECT_FALSE(screen);
    // Closing must remove the clone only; the template has to survive so that help can be opened
    // again.
    EXPECT_TRUE(help.IsAlive());
}

TEST_F(GameSettingsTest, HelpWithoutATemplateSaysSo) {
    // OnBoarding was never assigned here, so the call has nothing to clone and must report an
    // error instead of failing silently.
    component_->ShowHelp();
    EXPECT_TRUE(log_.Contains(platform::log::Level::Error, "no help screen template"));
}

}  // namespace
}  // namespace backend
