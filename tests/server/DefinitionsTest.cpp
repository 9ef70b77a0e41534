// The files the server reads at start: card definitions, settings, refresh times.
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "server/ServerOptions.h"
#include "server/ServerSettings.h"
#include "server/ServerTestSupport.h"
#include "server/functions/CardCatalog.h"
#include "server/functions/RefreshSchedule.h"

namespace server::testing {
namespace {

// The bounds accept a shipped list of 6 to 8 cards, so adding or dropping one within them needs no
// change here. The colour is checked for length only: seven characters, as in "#rrggbb".
TEST(CardCatalogTest, TheShippedDefinitionsLoad) {
    auto catalog = CardCatalog::Load(ServerOptions::DefaultCardsFile());
    // ASSERT leaves the test here on a failed load, before the catalog is dereferenced below.
    ASSERT_TRUE(catalog.ok()) << catalog.error().message;
    EXPECT_GE(catalog->cards().size(), 6u);
    EXPECT_LE(catalog->cards().size(), 8u);
    for (const auto& card : catalog->cards()) {
        EXPECT_FALSE(card.tokenAmounts.empty()) << card.machineName;
        EXPECT_GT(card.mainPrize, 0) << card.machineName;
        EXPECT_EQ(card.machineColourHex.size(), 7u) << card.machineName;
    }
}

// Takes a valid pair of symbols and breaks one rule per case, then looks for a fragment of the
// message, so a definition refused for some other reason fails the test too.
TEST(CardCatalogTest, DefinitionsTheClientCouldNotShowAreRefused) {
    // The name is fixed, so calling this twice gives two cards with the same MachineName, which is
    // what the "used twice" case relies on.
    auto card = [](const nlohmann::json& rows) {
        return nlohmann::json{{"MachineName", "Test Card"}, {"SpecificRows", rows}};
    };
    // The two amounts differ on purpose: 5 against 10 passes the rule that a token amount may not
    // equal the jackpot's. The case for that rule raises the token's amount to 10.
    const nlohmann::json token{{"rowImage", "a"}, {"type", 1}, {"amount", 5}, {"prizeWinner", false}};
    const nlohmann::json jackpot{{"rowImage", "j"}, {"type", 0}, {"amount", 10}, {"prizeWinner", true}};
    const struct {
        const char* what;
        nlohmann::json definitions;
        std::string expected;
    } cases[] = {
        {"not a list", nlohmann::json::object(), "non-empty list"},
        {"no name", nlohmann::json::array({{{"SpecificRows", {token, jackpot}}}}), "has no MachineName"},
        {"a name used twice", {card({token, jackpot}), card({token, jackpot})}, "used twice"},
        {"no jackpot", {card(nlohmann::json::array({token}))}, "0 jackpot symbols"},
        {"two jackpots", {card({token, jackpot, jackpot})}, "2 jackpot symbols"},
        {"no token symbol", {card(nlohmann::json::array({jackpot}))}, "no token symbol"},
        {"a fractional token amount",
         {card({{{"rowImage", "a"}, {"type", 1}, {"amount", 2.5}, {"prizeWinner", false}}, jackpot})},
         "not a whole positive amount"},
        {"a token amount equal to the jackpot's",
         {card({{{"rowImage", "a"}, {"type", 1}, {"amount", 10}, {"prizeWinner", false}}, jackpot})},
         "equals the jackpot's"},
        {"an unknown symbol type",
         {card({token, jackpot, {{"rowImage", "x"}, {"type", 4}, {"amount", 1}, {"prizeWinner", false}}})},
         "neither 0 (money) nor 1 (tokens)"},
    };
    // A definition that is wrongly accepted ends the test at that case, since there would be no
    // error to read; a wrong message only records a failure and the loop goes on.
    for (const auto& tested : cases) {
        auto catalog = CardCatalog::Parse(tested.definitions);
        ASSERT_FALSE(catalog.ok()) << tested.what;
        EXPECT_NE(catalog.error().message.find(tested.expected), std::string::npos)
            << tested.what << ": " << catalog.error().message;
    }
}

// The folder is new and holds no settings.json, so LoadOrCreate has to take its creating path.
// Refresh times come back as minutes after midnight: 6 * 60 is 360 for 06:00, 18 * 60 is 1080 for
// 18:00.
TEST(ServerSettingsTest, AMissingFileIsWrittenWithCompleteDefaults) {
    TemporaryFolder folder;
    const auto file = folder.path() / "settings.json";
    auto settings = ServerSettings::LoadOrCreate(file);
    ASSERT_TRUE(settings.ok()) << settings.error().message;
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(settings->currencyNames, (std::vector<std::string>{"USD", "GBP", "EUR", "AUD"}));
    EXPECT_EQ(settings->refreshMinutes, (std::vector<int>{6 * 60, 18 * 60}));
    const auto& record = settings->clientSettings();
    // Only the presence of these fields is checked, so a default value may change without touching
    // this list.
    for (const char* field :
         {"spinsPerMachine", "objectsAfterAdWatched", "amountOfAdRefreshes", "dailyRefreshAmounts",
          "minimumCashoutAmount", "coinsPerVoucher", "showInviteFriendAchievement", "currencies",
          "refreshTimes", "whenToShowAds", "adTriggers", "awsEventSettings", "statsSettings", "cpaEvents"}) {
        EXPECT_TRUE(record.contains(field)) << field;
    }
    // Index 1 is the second currency, matching "GBP" in second place in currencyNames above.
    EXPECT_EQ(record["currencies"][1], (nlohmann::json{{"name", "GBP"}, {"symbol", "£"}}));
}

// One field is given at the top level and one inside "server". Both must come through, while
// spinsPerMachine and settingsFunction, which the file leaves out, take their defaults.
TEST(ServerSettingsTest, AFileWithSomeFieldsGetsTheRestFromTheDefaults) {
    auto settings = ServerSettings::FromJson({{"coinsPerVoucher", 99}, {"server", {{"geoCountry", "AU"}}}});
    ASSERT_TRUE(settings.ok()) << settings.error().message;
    EXPECT_EQ(settings->clientSettings()["coinsPerVoucher"], 99);
    EXPECT_EQ(settings->clientSettings()["spinsPerMachine"], 10);
    EXPECT_EQ(settings->geoCountry, "AU");
    EXPECT_EQ(settings->settingsFunction, "Korvane-GetSettings");
}

// Each file holds one fault and leaves the rest to the defaults, and some cases depend on those:
// 11 token wins are too many because spinsPerMachine defaults to 10. "2460" does have four digits,
// but hour 24 and minute 60 are no time of day, so it gets the same message as "6am".
TEST(ServerSettingsTest, SettingsTheServerCannotDealWithAreRefused) {
    const struct {
        nlohmann::json file;
        std::string expected;
    } cases[] = {
        {{{"refreshTimes", {"6am"}}}, "\"6am\" is not four digits"},
        {{{"refreshTimes", {"2460"}}}, "\"2460\" is not four digits"},
        {{{"refreshTimes", {"1800", "0600"}}}, "ascending order"},
        {{{"refreshTimes", nlohmann::json::array()}}, "at least one time"},
        {{{"spinsPerMachine", 0}}, "'spinsPerMachine' is 0"},
        {{{"spinsPerMachine", "ten"}}, "'spinsPerMachine' must be a whole number"},
        {{{"currencies", nlohmann::json::array()}}, "at least one currency"},
        {{{"server", {{"tokenWinsPerCard", 11}}}}, "more than spinsPerMachine"},
        {{{"server", {{"jackpotChance", 2}}}}, "from 0 to 1"},
        {{{"server", {{"moneyWinMinCents", 50}, {"moneyWinMaxCents", 10}}}}, "moneyWinMinCents"},
    };
    // The dumped file labels a failure, as these cases carry no description of their own.
    for (const auto& tested : cases) {
        auto settings = ServerSettings::FromJson(tested.file);
        ASSERT_FALSE(settings.ok()) << tested.file.dump();
        EXPECT_NE(settings.error().message.find(tested.expected), std::string::npos)
            << tested.file.dump() << ": " << settings.error().message;
    }
}

// A period includes its start and excludes its end, so 06:00 sharp already belongs to the new one.
// Before the first refresh time the start falls on the day before: 05:00 gives day - 6 h, which is
// 18:00 yesterday.
TEST(RefreshScheduleTest, PeriodsStartAtTheRefreshTimesAndTheLastRunsIntoTheNextDay) {
    const RefreshSchedule schedule({6 * 60, 18 * 60});
    const int64_t day = kNoonMs - 12 * kHourMs;  // 2024-03-05 00:00 UTC
    const struct {
        int64_t now;
        int64_t start;
        int64_t next;
    } cases[] = {
        {day + 5 * kHourMs, day - 6 * kHourMs, day + 6 * kHourMs},   // 05:00: yesterday's 18:00 period
        {day + 6 * kHourMs, day + 6 * kHourMs, day + 18 * kHourMs},  // exactly 06:00
        {day + 12 * kHourMs, day + 6 * kHourMs, day + 18 * kHourMs},
        {day + 19 * kHourMs, day + 18 * kHourMs, day + 30 * kHourMs},  // 19:00: tomorrow 06:00 next
    };
    for (const auto& tested : cases) {
        EXPECT_EQ(schedule.PeriodStart(tested.now), tested.start) << tested.now;
        EXPECT_EQ(schedule.NextPeriodStart(tested.now), tested.next) << tested.now;
    }
    // The day number turns at midnight UTC, not at a refresh time: 00:00 and 23:00 share one
    // number, and 24 hours later it is exactly one higher.
    EXPECT_EQ(RefreshSchedule::UtcDay(day), RefreshSchedule::UtcDay(day + 23 * kHourMs));
    EXPECT_EQ(RefreshSchedule::UtcDay(day) + 1, RefreshSchedule::UtcDay(day + 24 * kHourMs));
}

}  // namespace
}  // namespace server::testing
