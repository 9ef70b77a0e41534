/*
 * Tests the component that fetches a configuration file for the running version and decides from
 * it whether the game may be played. It fetches on creation and again at each interval; a live
 * configuration is copied into static fields and sets gameUp, one that stops play shows a screen
 * and records an event, and an unreadable one is logged. Failed fetches are retried while the
 * device is online, from a budget of three that good answers don't refill. Tests change the
 * prepared HTTP answer between runs of frames to play out such sequences.
 */
#include "backend/GameStatusChecker.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "backend/StatusRig.h"
#include "platform/net/HttpResponse.h"
#include "promotions/BingoChestController.h"

namespace backend {
namespace {

using backend_test::StatusRig;
using platform::net::HttpResponse;
using promotions::BingoChestController;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kConfigUrl = "http://backend.test/config/";
// Formed from the configuration address, "config", the version set in CreateChecker and ".json". A
// change to appVersion there must be repeated here, or the prepared answers no longer match the
// request.
constexpr const char* kConfigFile = "http://backend.test/config/config1.4.2.json";
constexpr double kFrame = 0.25;

constexpr const char* kLiveConfig = R"({"mustUpdate":"0","isLive":"1","awsQualifier":"v1",
    "entitiesCompletedEventCap":25,"sendAdjustEvents":"1","useAdTriggers":true})";

std::string LiveWithQualifier(const std::string& qualifier) {
    return R"({"isLive":"1","awsQualifier":")" + qualifier + R"("})";
}

// The default interval of 600 s lies far beyond the few seconds most tests run, so they see the
// first fetch and its retries but no timed check. Tests about the timer pass their own interval.
GameStatusChecker& CreateChecker(StatusRig& rig, float interval = 600) {
    return rig.Create<GameStatusChecker>("GameStatus", [&](GameStatusChecker& checker) {
        checker._configURL = kConfigUrl;
        checker._serversDown = rig.screens.serversDown;
        checker._updateVersion = rig.screens.updateVersion;
        checker.gameStatusCheckIntervalInSec = interval;
        checker.appVersion = "1.4.2";
        checker.http = &rig.http;
        checker.reachability = &rig.network;
    });
}

TEST(GameStatusCheckerTest, FetchesItsVersionsFileAtOnceAndKeepsWhatALiveConfigurationSays) {
    StatusRig rig;
    // The two "bingochests" entries differ in requiredToPlay, 2 against 3, so the result shows
    // which one was kept. The "spring" entry between them must not affect it.
    rig.http.Answer(kConfigFile, HttpResponse::WithStatus(200, R"({"isLive":"1","awsQualifier":"v7",
        "entitiesCompletedEventCap":25,"sendAdjustEvents":"1","useAdTriggers":true,"promos":[
          {"promoName":"bingochests","requiredToPlay":2},
          {"promoName":"spring","isEnabled":true},
          {"promoName":"bingochests","qualifierOverride":"promo3","isEnabled":true,"shouldBeOnV2":true,
           "requiredToPlay":3,"rewards":[{"num":1,"winAmount":50},{"num":2,"winAmount":100}]}]})"));

    CreateChecker(rig);
    EXPECT_EQ(rig.http.CountRequestsTo(kConfigFile), 1u);  // on creation, before any frame
    EXPECT_FALSE(GameStatusChecker::gameUp);
    rig.world.RunFrames(2, kFrame);

    EXPECT_TRUE(GameStatusChecker::gameUp);
    EXPECT_EQ(GameStatusChecker::AwsQualifier, "v7");
    EXPECT_EQ(GameStatusChecker::EntitiesCompletedEventCap, 25);
    EXPECT_TRUE(GameStatusChecker::SendAdjustEvents);
    EXPECT_TRUE(GameStatusChecker::UseAdTriggers);
    // These two flags don't appear in the configuration, so they read as false.
    EXPECT_FALSE(GameStatusChecker::InReview);
    EXPECT_FALSE(GameStatusChecker::AllowAppleLogin);
    // With several "bingochests" entries the last one wins.
    const PromoContainer expected{"bingochests", "promo3", true, true, 3, {{1, 50}, {2, 100}}};
    EXPECT_EQ(BingoChestController::PromoInfo, expected);
    EXPECT_EQ(rig.screens.Showing(), "");
    EXPECT_THAT(rig.events.texts, IsEmpty());
    // The whole log is compared, so an additional line or a changed order makes this fail. The
    // spelling "Staus" is part of the logged text.
    EXPECT_THAT(rig.log.Texts(),
                ElementsAre("Staus - starting", "Staus - check", "Staus - FetchConfig",
                            "Staus - http://backend.test/config/config1.4.2.json", "Staus - ProcessConfig"));
}

TEST(GameStatusCheckerTest, ConfigurationsThatStopPlayOrCannotBeRead) {
    struct Case {
        const char* name;
        const char* body;
        const char* screen;
        bool gameUp;
        std::vector<std::string> events;
    };
    // The flags are strings, and "1" alone means yes: "true" or an absent isLive counts as not
    // live and shows a screen. A JSON number is a type error instead, which makes the whole
    // configuration unreadable and shows no screen. The update demand stops play even though the
    // game is live.
    const Case cases[] = {
        {"live but must update",
         R"({"isLive":"1","mustUpdate":"1"})",
         "UpdateVersion",
         false,
         {"Loading|Error_Popup_Shown|UpdateError|Must Update"}},
        {"live only as \"1\"",
         R"({"isLive":"true"})",
         "ServersDown",
         false,
         {"Loading|Error_Popup_Shown|ServerError|Game is not live"}},
        {"no isLive",
         R"({"awsQualifier":"v2"})",
         "ServersDown",
         false,
         {"Loading|Error_Popup_Shown|ServerError|Game is not live"}},
        {"flag of the wrong type", R"({"isLive":1})", "", false, {}},
        {"not JSON", "<html>busy</html>", "", false, {}},
        {"minimal live", R"({"isLive":"1"})", "", true, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        StatusRig rig;
        // The static fields start with values that the configurations below don't contain. If they
        // are still there afterwards, nothing was applied; if they have turned into defaults, the
        // configuration was.
        GameStatusChecker::AwsQualifier = "before";
        GameStatusChecker::UseAdTriggers = true;
        BingoChestController::PromoInfo = PromoContainer{"bingochests", "", false, false, 9, {}};
        rig.http.Answer(kConfigFile, HttpResponse::WithStatus(200, test.body));

        CreateChecker(rig);
        rig.world.RunFrames(2, kFrame);

        EXPECT_EQ(rig.screens.Showing(), test.screen);
        EXPECT_EQ(GameStatusChecker::gameUp, test.gameUp);
        EXPECT_EQ(rig.events.texts, test.events);
        // Only a configuration that lets the game be played is applied; a missing field then reads as
        // its default, and without a "bingochests" entry the promotion information stays.
        EXPECT_EQ(GameStatusChecker::AwsQualifier, test.gameUp ? "" : "before");
        // Follows from the true set above: it stays when the configuration is rejected, and
        // becomes false when the live one without this field is applied.
        EXPECT_EQ(GameStatusChecker::UseAdTriggers, !test.gameUp);
        ASSERT_TRUE(BingoChestController::PromoInfo.has_value());
        EXPECT_EQ(BingoChestController::PromoInfo->requiredToPlay, 9);
        // The read error is expected for exactly those rows that show no screen and still don't
        // bring the game up. Comparing with a std::string compares the characters, not the two
        // pointers.
        EXPECT_EQ(rig.log.Contains(platform::log::Level::Error, "Staus - Config could not be read: "),
                  test.screen == std::string() && !test.gameUp);
    }
}

TEST(GameStatusCheckerTest, AServerThatNeverAnswersShowsServersDownAfterThreeRetries) {
    const HttpResponse failures[] = {
        HttpResponse::WithStatus(404, "no such file"),
        HttpResponse::WithStatus(503),
        HttpResponse::TransportFailure("connection refused by backend.test port 80"),
    };
    for (const HttpResponse& failure : failures) {
        SCOPED_TRACE(failure.ErrorText());
        StatusRig rig;
        rig.http.Answer(kConfigFile, failure);

        GameStatusChecker& checker = CreateChecker(rig, 600);
        // Twenty frames are 5 s, enough for the first fetch and three retries but far from the
        // next timed check at 600 s.
        rig.world.RunFrames(20, kFrame);

        // One first attempt plus three retries. Each of the four failures is logged, but the
        // screen and its event come once, after the last.
        EXPECT_EQ(rig.http.CountRequestsTo(kConfigFile), 4u);
        EXPECT_EQ(checker.tries, 3);
        EXPECT_EQ(rig.log.Count("Staus - Config fetch error: " + failure.ErrorText()), 4u);
        EXPECT_EQ(rig.screens.Showing(), "ServersDown");
        EXPECT_THAT(
            rig.events.texts,
            ElementsAre("Loading|Error_Popup_Shown|ServerError|Failed to retrieve config: config1.4.2.json"));
        EXPECT_FALSE(GameStatusChecker::gameUp);

        // The timer keeps fetching: a later answer is applied but leaves the screen to its owner.
        rig.http.Answer(kConfigFile, HttpResponse::WithStatus(200, kLiveConfig));
        // 2400 × 0.25 s = 600 s, so the timer comes due once and adds one request to the four.
        rig.world.RunFrames(2400, kFrame);
        EXPECT_EQ(rig.http.CountRequestsTo(kConfigFile), 5u);
        EXPECT_TRUE(GameStatusChecker::gameUp);
        EXPECT_EQ(rig.screens.Showing(), "ServersDown");
    }
}

TEST(GameStatusCheckerTest, ARetryWaitsUntilTheDeviceIsOnlineAgain) {
    StatusRig rig;
    rig.network.SetReachable(false);
    // The one-time answer is used up by the first fetch; after that the standing answer applies.
    // The retry would therefore succeed as soon as it is sent.
    rig.http.AnswerOnce(kConfigFile, HttpResponse::TransportFailure("could not resolve host backend.test"));
    rig.http.Answer(kConfigFile, HttpResponse::WithStatus(200, kLiveConfig));

    GameStatusChecker& checker = CreateChecker(rig);
    rig.world.RunFrames(2, 0.1);
    EXPECT_EQ(checker.tries, 1);
    // Taken after the failure has been handled, so the difference below counts the questions asked
    // while waiting.
    const int questionsBefore = rig.network.Questions();
    rig.world.RunFrames(50, 0.1);  // five seconds offline
    EXPECT_EQ(rig.http.CountRequestsTo(kConfigFile), 1u);
    // 5 s at one question per 0.5 s gives 10. The tolerance of one allows for where the first
    // question falls against the 0.1 s frames.
    EXPECT_NEAR(rig.network.Questions() - questionsBefore, 10, 1);  // asked every half second

    rig.network.SetReachable(true);
    // 0.8 s covers one more half-second wait and leaves a few frames for the fetch and its answer.
    rig.world.RunFrames(8, 0.1);
    EXPECT_EQ(rig.http.CountRequestsTo(kConfigFile), 2u);
    EXPECT_TRUE(GameStatusChecker::gameUp);
    EXPECT_EQ(rig.screens.Showing(), "");
    EXPECT_THAT(rig.events.texts, IsEmpty());
}

TEST(GameStatusCheckerTest, TheRetryBudgetLastsTheWholeRun) {
    StatusRig rig;
    rig.http.Answer(kConfigFile, HttpResponse::WithStatus(200, kLiveConfig));
    const int hourOfFrames = static_cast<int>(3600 / kFrame);

    // Three failures hours apart, each retried and followed by a good answer.
    rig.http.AnswerOnce(kConfigFile, HttpResponse::WithStatus(500));
    GameStatusChecker& checker = CreateChecker(rig, 3600);
    // These 10 s let the first failure and its retry finish. They also shift the later runs: the
    // first hour of frames ends at 3610 s, leaving 10 s after the check at 3600 s for its retry.
    rig.world.RunFrames(40, kFrame);
    for (int hour = 1; hour <= 2; ++hour) {
        rig.http.AnswerOnce(kConfigFile, HttpResponse::WithStatus(500));
        rig.world.RunFrames(hourOfFrames, kFrame);
    }
    // The good answers in between didn't reset the count. Three failures with one retry each make
    // six requests.
    EXPECT_EQ(checker.tries, 3);
    EXPECT_EQ(rig.http.CountRequestsTo(kConfigFile), 6u);
    EXPECT_EQ(rig.screens.Showing(), "");

    // The fourth goes straight to the servers-down screen, with no retry.
    rig.http.AnswerOnce(kConfigFile, HttpResponse::WithStatus(500));
    rig.world.RunFrames(hourOfFrames, kFrame);
    EXPECT_EQ(rig.http.CountRequestsTo(kConfigFile), 7u);
    EXPECT_EQ(rig.screens.Showing(), "ServersDown");
    EXPECT_THAT(
        rig.events.texts,
        ElementsAre("Loading|Error_Popup_Shown|ServerError|Failed to retrieve config: config1.4.2.json"));
    EXPECT_EQ(checker.tries, 3);
}

TEST(GameStatusCheckerTest, EveryCheckAppliesTheLatestConfigurationButGameUpStaysOnceSet) {
    StatusRig rig;
    rig.http.Answer(kConfigFile, HttpResponse::WithStatus(200, LiveWithQualifier("v1")));
    CreateChecker(rig, 30);
    // The first second settles the fetch made on creation. Each following run of 30 / 0.25 = 120
    // frames then contains one timed check, the first ending at 31 s and the second at 61 s.
    rig.world.RunFrames(4, kFrame);
    EXPECT_EQ(GameStatusChecker::AwsQualifier, "v1");

    rig.http.Answer(kConfigFile, HttpResponse::WithStatus(200, LiveWithQualifier("v2")));
    rig.world.RunFrames(static_cast<int>(30 / kFrame), kFrame);
    EXPECT_EQ(rig.http.CountRequestsTo(kConfigFile), 2u);
    EXPECT_EQ(GameStatusChecker::AwsQualifier, "v2");

    // Taken offline while running: the screen shows at the next check, gameUp stays.
    rig.http.Answer(kConfigFile, HttpResponse::WithStatus(200, R"({"isLive":"0","awsQualifier":"v3"})"));
    rig.world.RunFrames(static_cast<int>(30 / kFrame), kFrame);
    EXPECT_EQ(rig.http.CountRequestsTo(kConfigFile), 3u);
    EXPECT_EQ(rig.screens.Showing(), "ServersDown");
    EXPECT_TRUE(GameStatusChecker::gameUp);
    // The rejected configuration carried "v3", but nothing is taken from a configuration that
    // isn't live, so the last applied value stays.
    EXPECT_EQ(GameStatusChecker::AwsQualifier, "v2");
}

TEST(GameStatusCheckerTest, FetchesThatOverlapEachApplyTheirOwnAnswer) {
    StatusRig rig;
    // Held answers stay unanswered until released, which lets several fetches be under way at the
    // same moment.
    rig.http.SetHolding(true);
    rig.http.Answer(kConfigFile, HttpResponse::WithStatus(200, kLiveConfig));
    CreateChecker(rig, 1);
    rig.world.RunFrames(10, kFrame);  // a check every second, all waiting
    // The number is read from the client instead of being fixed, as it depends on which frames the
    // checks fall in. At least two are needed for an overlap.
    const size_t waiting = rig.http.HeldCount();
    EXPECT_GE(waiting, 2u);
    EXPECT_EQ(rig.http.CountRequestsTo(kConfigFile), waiting);
    EXPECT_EQ(rig.log.Count("Staus - ProcessConfig"), 0u);

    EXPECT_EQ(rig.http.ReleaseHeld(), waiting);
    rig.world.RunFrames(1, kFrame);
    // A new check neither cancels nor replaces one still waiting: one frame after the release, as
    // many answers have been processed as were held.
    EXPECT_EQ(rig.log.Count("Staus - ProcessConfig"), waiting);
    EXPECT_TRUE(GameStatusChecker::gameUp);
}

}  // namespace
}  // namespace backend
