#include <atomic>
#include <barrier>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "server/ServerTestSupport.h"
#include "server/storage/Query.h"

namespace server::testing {
namespace {

constexpr const char* kGuest = "device-guest-0001";
constexpr const char* kFacebook = "fb-100200300";

class PlayerFunctionsTest : public BackendTest {};

TEST_P(PlayerFunctionsTest, TheInitCheckCreatesThePlayerOnceWithAnOpaqueId) {
    const nlohmann::json init{{"FBid", kGuest}, {"IDFA", "ad-id"}, {"gameName", "tarrowin"}, {"guest", true}};
    const auto first = Answer("Korvane_InitCheck", init);
    EXPECT_EQ(first["country"], "");
    const std::string dbid = first["DBID"];
    EXPECT_FALSE(dbid.empty());
    EXPECT_EQ(dbid.find(kGuest), std::string::npos);
    EXPECT_EQ(Answer("Korvane_InitCheck", init)["DBID"], dbid);
    EXPECT_NE(Answer("Korvane_InitCheck", {{"FBid", "another-device"}, {"guest", true}})["DBID"], dbid);
    EXPECT_NE(ErrorMessage("Korvane_InitCheck", {{"IDFA", ""}, {"guest", true}}).find("'FBid' is missing"),
              std::string::npos);

    Open(TestSettings({}, {{"initCheckCountry", "AU"}}));
    EXPECT_EQ(Answer("Korvane_InitCheck", init)["country"], "AU");
}

TEST_P(PlayerFunctionsTest, TheSettingsFunctionAnswersTheCompleteRecordWithoutTheServersOwnPart) {
    Open(TestSettings({{"coinsPerVoucher", 1234}}, {{"settingsFunction", "Korvane-Settings-Test"}}));
    const auto settings = Answer("Korvane-Settings-Test", {{"UID", ""}, {"gameName", "tarrowin"}});
    EXPECT_EQ(settings["coinsPerVoucher"], 1234);
    EXPECT_EQ(settings["currencies"].size(), 4u);
    EXPECT_EQ(settings["refreshTimes"], nlohmann::json::array({"0600", "1800"}));
    EXPECT_TRUE(settings["awsEventSettings"]["batchEvents"].get<bool>());
    EXPECT_FALSE(settings.contains("server"));
    EXPECT_EQ(Call("Korvane-GetSettings", {}).status, Backend::Invocation::Status::UnknownFunction);
}

TEST_P(PlayerFunctionsTest, TheCurrencyMustBeOneOfTheSettingsAndIsChosenOnce) {
    CreatePlayer(kGuest);
    EXPECT_NE(ErrorMessage("CurrencySelected", {{"FBid", kGuest}, {"currencySelected", "JPY"}})
                  .find("'JPY' is not offered; choose one of USD, GBP, EUR, AUD"),
              std::string::npos);
    EXPECT_NE(
        ErrorMessage("CurrencySelected", {{"FBid", kGuest}, {"currencySelected", "usd"}}).find("not offered"),
        std::string::npos);
    EXPECT_NE(ErrorMessage("CurrencySelected", {{"FBid", kGuest}}).find("'currencySelected' is missing"),
              std::string::npos);
    Answer("CurrencySelected", {{"FBid", kGuest}, {"currencySelected", "EUR"}, {"gameName", "tarrowin"}});
    EXPECT_EQ(State(kGuest)["currency"], "EUR");
    Answer("CurrencySelected", {{"FBid", kGuest}, {"currencySelected", "EUR"}});
    EXPECT_NE(ErrorMessage("CurrencySelected", {{"FBid", kGuest}, {"currencySelected", "GBP"}})
                  .find("cannot change"),
              std::string::npos);
}

TEST_P(PlayerFunctionsTest, AdCountsReachTheCardState) {
    CreatePlayer(kGuest);
    Answer("Korvane-incrementAdsWatched", {{"FBid", kGuest}, {"type", "adsStarted"}});
    Answer("Korvane-incrementAdsWatched", {{"FBid", kGuest}, {"type", "adsWatched"}});
    const auto counted = Answer("Korvane-incrementAdsWatched", {{"FBid", kGuest}, {"type", "adsWatched"}});
    EXPECT_EQ(counted["adsWatched"], 2);
    const auto user = State(kGuest);
    EXPECT_EQ(user["adsStarted"], 1);
    EXPECT_EQ(user["adsWatched"], 2);
    EXPECT_NE(ErrorMessage("Korvane-incrementAdsWatched", {{"FBid", kGuest}, {"type", "adsSkipped"}})
                  .find("'adsStarted' or 'adsWatched'"),
              std::string::npos);
}

TEST_P(PlayerFunctionsTest, TheEmailIsStoredAndInvalidAddressesAreRefused) {
    CreatePlayer(kFacebook, false);
    const nlohmann::json get{{"FBid", kFacebook}, {"operation", "get"}, {"arg", nullptr}};
    EXPECT_EQ(Answer("Korvane_GetSetUserEmail", get)["email"], "");
    Answer("Korvane_GetSetUserEmail",
           {{"FBid", kFacebook}, {"operation", "set"}, {"arg", "jane.doe@example.com"}});
    EXPECT_EQ(Answer("Korvane_GetSetUserEmail", get)["email"], "jane.doe@example.com");

    for (const char* bad : {"jane.doe", "@example.com", "jane@", "jane@example", "jane@@example.com",
                            "jane doe@example.com", "jane@example..com", "jane@example.com."}) {
        const auto message = ErrorMessage("Korvane_GetSetUserEmail",
                                          {{"FBid", kFacebook}, {"operation", "set"}, {"arg", bad}});
        EXPECT_NE(message.find("is not an e-mail address"), std::string::npos) << bad;
        EXPECT_EQ(message.find(bad), std::string::npos) << "the refused address is masked: " << message;
    }
    EXPECT_NE(ErrorMessage("Korvane_GetSetUserEmail", {{"FBid", kFacebook}, {"operation", "set"}})
                  .find("'arg' is missing"),
              std::string::npos);
    EXPECT_NE(ErrorMessage("Korvane_GetSetUserEmail", {{"FBid", kFacebook}, {"operation", "delete"}})
                  .find("'get' or 'set'"),
              std::string::npos);
    EXPECT_EQ(Answer("Korvane_GetSetUserEmail", get)["email"], "jane.doe@example.com");
}

TEST_P(PlayerFunctionsTest, AGuestMovesToFacebookWithBalancesCardsAndHistory) {
    Open(TestSettings({}, {{"jackpotChance", 0.0}, {"moneyWinsPerCard", 0}}));
    CreatePlayer(kGuest);
    Answer("CurrencySelected", {{"FBid", kGuest}, {"currencySelected", "GBP"}});
    const auto guestState = State(kGuest);
    // Play up to the first token win the guest was dealt.
    const auto claims = ClaimsUpToFirstTokenWin(kGuest, guestState);
    ASSERT_FALSE(claims.empty());
    for (const auto& claim : claims) {
        Answer("Korvane-ClaimRewards", claim);
    }
    Answer("Framework-RecordEvent",
           {{"UID", kGuest}, {"eventDescription", "Lobby_Ready"}, {"location", "Lobby"}});
    const auto before = State(kGuest);
    ASSERT_GT(before["coins"].get<int>(), 0);

    EXPECT_EQ(
        Answer("Korvane-dev-CheckForFBAccount", {{"FBid", kFacebook}, {"guest", false}})["accountFound"],
        false);
    EXPECT_EQ(Answer("Korvane-dev-CheckForFBAccount", {{"FBid", kGuest}})["accountFound"], false)
        << "a guest account is not a Facebook account";
    const nlohmann::json merge{{"guestID", kGuest}, {"FBid", kFacebook}, {"isAuthenticatedLogin", true}};
    Answer("Korvane-dev-GuestToFacebookLogin", merge);

    EXPECT_EQ(Answer("Korvane-dev-CheckForFBAccount", {{"FBid", kFacebook}})["accountFound"], true);
    const auto after = State(kFacebook);
    EXPECT_EQ(after["coins"], before["coins"]);
    EXPECT_EQ(after["currency"], "GBP");
    EXPECT_EQ(after["spinsDone"], before["spinsDone"]);
    EXPECT_EQ(after["state"], before["state"]);
    int events = 0;
    ASSERT_TRUE(backend_
                    ->Inspect([&](Sql& sql) {
                        Query query(sql, "SELECT COUNT(*) FROM events WHERE user_id = ?1", kFacebook);
                        events += query.Next() ? static_cast<int>(query.Int(0)) : -1;
                    })
                    .ok());
    EXPECT_EQ(events, 1);
    EXPECT_EQ(LedgerMismatches(), "");

    // The guest id now starts afresh; a second merge finds no guest, then an existing account.
    EXPECT_NE(ErrorMessage("Korvane-dev-GuestToFacebookLogin", merge).find("no player with guestID"),
              std::string::npos);
    CreatePlayer(kGuest);
    EXPECT_EQ(State(kGuest)["coins"], 0);
    EXPECT_NE(ErrorMessage("Korvane-dev-GuestToFacebookLogin", merge).find("already exists"),
              std::string::npos);
    EXPECT_NE(ErrorMessage("Korvane-dev-GuestToFacebookLogin",
                           {{"guestID", kGuest}, {"FBid", "fb-2"}, {"isAuthenticatedLogin", false}})
                  .find("authenticated"),
              std::string::npos);
    EXPECT_NE(ErrorMessage("Korvane-dev-GuestToFacebookLogin",
                           {{"guestID", kFacebook}, {"FBid", "fb-2"}, {"isAuthenticatedLogin", true}})
                  .find("not a guest account"),
              std::string::npos);
}

// Init checks of the Facebook id race the takeover from other threads: whichever comes first, one
// player has the id.
TEST_P(PlayerFunctionsTest, InitChecksRacingATakeoverLeaveOnePlayerWithTheId) {
    Open();
    constexpr int kRounds = 8;
    constexpr int kThreads = 4;
    for (int round = 0; round < kRounds; ++round) {
        const std::string guest = "race-guest-" + std::to_string(round);
        const std::string facebook = "race-fb-" + std::to_string(round);
        CreatePlayer(guest);
        std::barrier start(kThreads + 1);
        std::atomic<bool> tookOver{false};
        std::vector<std::thread> threads;
        threads.emplace_back([&] {
            start.arrive_and_wait();
            tookOver = backend_
                           ->Invoke("Korvane-dev-GuestToFacebookLogin",
                                    {{"guestID", guest}, {"FBid", facebook}, {"isAuthenticatedLogin", true}})
                           .status == Backend::Invocation::Status::Answered;
        });
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                if (t % 2 == 0) {
                    std::this_thread::yield();
                }
                backend_->Invoke("Korvane_InitCheck", {{"FBid", facebook}, {"guest", false}});
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        int64_t withId = -1;
        int64_t guests = -1;
        ASSERT_TRUE(backend_
                        ->Inspect([&](Sql& sql) {
                            // One statement: the same text twice would be one prepared statement.
                            Query query(sql,
                                        "SELECT (SELECT COUNT(*) FROM players WHERE user_id = ?1), (SELECT "
                                        "COUNT(*) FROM players WHERE user_id = ?2)",
                                        facebook, guest);
                            if (query.Next()) {
                                withId = query.Int(0);
                                guests = query.Int(1);
                            }
                        })
                        .ok());
        EXPECT_EQ(withId, 1) << round;
        EXPECT_EQ(guests, tookOver ? 0 : 1) << round;
    }
}

TEST_P(PlayerFunctionsTest, PushTokensAndLeaderboardNamesNeedAKnownPlayerAndTheirFields) {
    CreatePlayer(kFacebook, false);
    Answer("Korvane_SavePushToken", {{"FBid", kFacebook}, {"pushToken", "token-abc"}});
    Answer("Korvane-LeaderboardInfo",
           {{"FBid", kFacebook}, {"Name", "Jane D"}, {"ProfileURL", "https://pic"}});
    EXPECT_NE(ErrorMessage("Korvane_SavePushToken", {{"FBid", kFacebook}, {"pushToken", ""}})
                  .find("'pushToken' is empty"),
              std::string::npos);
    EXPECT_NE(ErrorMessage("Korvane_SavePushToken", {{"FBid", "stranger-000"}, {"pushToken", "t"}})
                  .find("no player"),
              std::string::npos);
    EXPECT_NE(ErrorMessage("Korvane-LeaderboardInfo", {{"FBid", kFacebook}, {"ProfileURL", ""}})
                  .find("'Name' is missing"),
              std::string::npos);
    std::string token;
    std::string name;
    ASSERT_TRUE(backend_
                    ->Inspect([&](Sql& sql) {
                        Query query(sql,
                                    "SELECT push_token, leaderboard_name FROM players WHERE user_id = ?1",
                                    kFacebook);
                        if (query.Next()) {
                            token = query.Text(0);
                            name = query.Text(1);
                        }
                    })
                    .ok());
    EXPECT_EQ(token, "token-abc");
    EXPECT_EQ(name, "Jane D");
}

TEST_P(PlayerFunctionsTest, EventsAreStoredWithTheTimeReceivedAndABadBatchStoresNothing) {
    Answer("Framework-RecordEvent",
           {{"UID", kGuest}, {"eventDescription", "App_Initialised"}, {"location", "Loading"}});
    clock_.Advance(1000);
    Answer("Framework-RecordEventBatch",
           {{"events",
             {{{"UID", kGuest}, {"eventDescription", "Lobby_Ready"}},
              {{"UID", kGuest}, {"eventDescription", "Nothing_Won"}, {"numberInfo", 0}}}}});
    EXPECT_NE(ErrorMessage("Framework-RecordEventBatch", {{"events", {{{"UID", kGuest}}, 3}}})
                  .find("events[1] must be an event object, not a whole number"),
              std::string::npos);
    EXPECT_NE(
        ErrorMessage("Framework-RecordEventBatch", {{"events", "none"}}).find("'events' must be a list"),
        std::string::npos);
    EXPECT_NE(ErrorMessage("Framework-RecordEvent", nlohmann::json::array()).find("must be a JSON object"),
              std::string::npos);

    std::vector<std::pair<int64_t, std::string>> stored;
    ASSERT_TRUE(backend_
                    ->Inspect([&](Sql& sql) {
                        Query query(sql, "SELECT received_at, description FROM events ORDER BY id");
                        while (query.Next()) {
                            stored.emplace_back(query.Int(0), query.Text(1));
                        }
                    })
                    .ok());
    const std::vector<std::pair<int64_t, std::string>> expected{
        {kNoonMs, "App_Initialised"}, {kNoonMs + 1000, "Lobby_Ready"}, {kNoonMs + 1000, "Nothing_Won"}};
    EXPECT_EQ(stored, expected);
}

INSTANTIATE_TEST_SUITE_P(Stores, PlayerFunctionsTest, TARROWIN_EVERY_STORE);

}  // namespace
}  // namespace server::testing
