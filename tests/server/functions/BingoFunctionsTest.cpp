#include <string>

#include <gtest/gtest.h>

#include "server/ServerTestSupport.h"
#include "server/storage/Query.h"

namespace server::testing {
namespace {

constexpr const char* kPlayer = "bingo-player";
constexpr const char* kChests = "Korvane-live-BingoChests";
constexpr int64_t kDayMs = 24 * kHourMs;

class BingoFunctionsTest : public BackendTest {
  protected:
    // Every door holds 100 tokens, so that what a door pays is known.
    void OpenWith(int cycleDays, double unlimitedShare) {
        Open(TestSettings({}, {{"bingoChests",
                                {{"cycleDays", cycleDays},
                                 {"unlimitedShare", unlimitedShare},
                                 {"itemChance", 0.0},
                                 {"tokenChance", 1.0},
                                 {"moneyChance", 0.0},
                                 {"tokenAmounts", {100}},
                                 {"finalPrizeTokens", 5000}}}}));
        CreatePlayer(kPlayer);
    }
    nlohmann::json Fetch() {
        return Answer(kChests,
                      {{"gameName", "tarrowin"}, {"UID", kPlayer}, {"promo", "bingochests"}, {"idfa", ""}});
    }
    nlohmann::json Door(int index) {
        return nlohmann::json{
            {"gameName", "tarrowin"}, {"UID", kPlayer}, {"promo", "bingochests"}, {"index", index}};
    }
    void WatchAd() { Answer("Korvane-incrementAdsWatched", {{"FBid", kPlayer}, {"type", "adsWatched"}}); }
    static const nlohmann::json& Current(const nlohmann::json& answer) {
        return answer["promoState"]["bingochests"]["currentPromo"];
    }
    int64_t LedgerRows(const std::string& reason) {
        int64_t rows = -1;
        EXPECT_TRUE(backend_
                        ->Inspect([&](Sql& sql) {
                            Query query(sql, "SELECT COUNT(*) FROM ledger WHERE reason = ?1", reason);
                            rows = query.Next() ? query.Int(0) : -1;
                        })
                        .ok());
        return rows;
    }
};

// Today's door opens free and once, a later door is locked, a missed door needs a watched ad; the
// last door pays the final prize once, the notice is kept, and the next day deals a new cycle.
TEST_P(BingoFunctionsTest, TheDailyCalendarOpensOneDoorADayAndPaysTheFinalPrizeOnce) {
    OpenWith(3, 0.0);
    auto state = Fetch();
    EXPECT_EQ(state["promoState"]["bingochests"]["isNewConfig"], false);
    ASSERT_EQ(Current(state)["days"].size(), 3u);
    // What an unopened door holds is not told.
    EXPECT_EQ(
        Current(state)["days"][0],
        (nlohmann::json{{"type", ""}, {"amount", 0}, {"isClaimed", false}, {"hasEnteredRaffle", false}}));
    EXPECT_EQ(Current(state)["currentDate"], "2024-3-5");
    EXPECT_EQ(Current(state)["cycleEndDate"], "2024-3-7");

    state = Answer(kChests, Door(1));
    EXPECT_EQ(Current(state)["days"][0]["type"], "token");
    EXPECT_EQ(Current(state)["doorsOpened"], 1);
    EXPECT_EQ(state["wallet"]["coins"], 100);
    EXPECT_NE(ErrorMessage(kChests, Door(1)).find("door 1 is already open"), std::string::npos);
    EXPECT_NE(ErrorMessage(kChests, Door(2)).find("door 2 opens on 2024-3-6"), std::string::npos);
    EXPECT_NE(ErrorMessage(kChests, Door(4)).find("there is no door 4"), std::string::npos);

    // Two days on: door 3 is today's, door 2 was missed.
    clock_.Advance(2 * kDayMs);
    EXPECT_NE(ErrorMessage(kChests, Door(2)).find("opens after a watched ad"), std::string::npos);
    WatchAd();
    Answer(kChests, Door(2));
    state = Answer(kChests, Door(3));
    EXPECT_EQ(Current(state)["isPromoComplete"], true);
    EXPECT_EQ(Current(state)["hasBeenNotified"], false);
    EXPECT_EQ(state["wallet"]["coins"], 300 + 5000);
    state = Answer(kChests, {{"UID", kPlayer}, {"promo", "bingochests"}, {"hasBeenNotified", true}});
    EXPECT_EQ(Current(state)["hasBeenNotified"], true);
    EXPECT_EQ(LedgerRows("bingo final prize"), 1);

    clock_.Advance(kDayMs);
    state = Fetch();
    EXPECT_EQ(Current(state)["doorsOpened"], 0);
    EXPECT_EQ(Current(state)["cycleStartDate"], "2024-3-8");
    EXPECT_EQ(state["promoState"]["bingochests"]["previousPromo"]["isPromoComplete"], true);
    EXPECT_EQ(LedgerMismatches(), "");
}

// The unlimited calendar: a free chest, then chests for watched ads, a free one again after the wait;
// deleting the state deals anew; an unknown promotion is refused.
TEST_P(BingoFunctionsTest, TheUnlimitedCalendarHasAFreeChestEveryWaitAndOthersForAds) {
    OpenWith(9, 1.0);
    auto state = Fetch();
    EXPECT_EQ(state["promoState"]["bingochests"]["isNewConfig"], true);
    EXPECT_EQ(Current(state)["canOpenFreeChest"], true);
    state = Answer(kChests, Door(5));
    EXPECT_EQ(Current(state)["canOpenFreeChest"], false);
    EXPECT_EQ(Current(state)["lastDateAndTimeClaimed"], "2024-03-05T12:00:00");
    EXPECT_NE(ErrorMessage(kChests, Door(1)).find("opens after a watched ad"), std::string::npos);
    WatchAd();
    Answer(kChests, Door(1));
    clock_.Advance(22 * kHourMs);
    EXPECT_EQ(Current(Fetch())["canOpenFreeChest"], true);
    state = Answer(kChests, Door(2));
    EXPECT_EQ(state["wallet"]["coins"], 300);

    Answer("Korvane-live-BingoChestsDeleteState", {{"UID", kPlayer}, {"promo", "bingochests"}});
    EXPECT_EQ(Current(Fetch())["doorsOpened"], 0);
    EXPECT_NE(ErrorMessage(kChests, {{"UID", kPlayer}, {"promo", "other"}}).find("no promotion 'other'"),
              std::string::npos);
    EXPECT_EQ(LedgerMismatches(), "");
}

// A door of a cycle that has ended is not opened, even for an ad: the claim reaches the new cycle,
// whose doors open day by day again; a door claimed twice pays once.
TEST_P(BingoFunctionsTest, AClaimAfterTheCycleEndedOpensNothingOfIt) {
    OpenWith(3, 0.0);
    Answer(kChests, Door(1));
    EXPECT_NE(ErrorMessage(kChests, Door(1)).find("already open"), std::string::npos);
    clock_.Advance(3 * kDayMs);
    WatchAd();
    EXPECT_NE(ErrorMessage(kChests, Door(3)).find("door 3 opens on 2024-3-10"), std::string::npos);
    auto state = Fetch();
    EXPECT_EQ(Current(state)["cycleStartDate"], "2024-3-8");
    EXPECT_EQ(Current(state)["doorsOpened"], 0);
    EXPECT_EQ(state["promoState"]["bingochests"]["previousPromo"]["doorsOpened"], 1);
    EXPECT_EQ(state["wallet"]["coins"], 100);
    EXPECT_EQ(LedgerRows("bingo chest"), 1);
    EXPECT_EQ(LedgerMismatches(), "");
}

INSTANTIATE_TEST_SUITE_P(Stores, BingoFunctionsTest, TARROWIN_EVERY_STORE);

}  // namespace
}  // namespace server::testing
