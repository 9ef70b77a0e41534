#include <string>

#include <gtest/gtest.h>

#include "server/ServerTestSupport.h"

namespace server::testing {
namespace {

class ReferralFunctionsTest : public BackendTest {
  protected:
    void SetUp() override {
        Open(TestSettings({{"spinsPerMachine", 2}}, {{"referralRewardTokens", 1000},
                                                     {"jackpotChance", 0.0},
                                                     {"tokenWinsPerCard", 0},
                                                     {"moneyWinsPerCard", 0}}));
        for (const char* id : {"friend-a", "friend-b", "host"}) {
            CreatePlayer(id, false);
        }
        CreatePlayer("a-guest", true);
    }
    nlohmann::json Redeem(const std::string& code, const std::string& by) {
        return nlohmann::json{{"RefererUID", code}, {"RefereeUID", by}, {"gameName", "tarrowin"}};
    }
};

// Two friends redeem the host's code: each is paid once, the host collects both at once and never
// again; one's own code, an unknown code, a guest's code and a second redemption are refused.
TEST_P(ReferralFunctionsTest, CodesPayOnceOnBothSides) {
    EXPECT_EQ(Answer("Korvane-checkCodeRedemption", {{"FBid", "friend-a"}, {"guest", false}})["HasUsedCode"],
              false);
    EXPECT_EQ(Answer("Korvane-live-redeemCode", Redeem("host", "friend-a")),
              (nlohmann::json{{"coins", 1000}, {"money", 0.0}}));
    EXPECT_NE(
        ErrorMessage("Korvane-live-redeemCode", Redeem("friend-b", "friend-a")).find("already redeemed"),
        std::string::npos);
    EXPECT_NE(ErrorMessage("Korvane-live-redeemCode", Redeem("friend-b", "friend-b")).find("their own code"),
              std::string::npos);
    EXPECT_NE(ErrorMessage("Korvane-live-redeemCode", Redeem("nobody-here", "friend-b"))
                  .find("no player has the code"),
              std::string::npos);
    EXPECT_NE(ErrorMessage("Korvane-live-redeemCode", Redeem("a-guest", "friend-b")).find("guest account"),
              std::string::npos);
    Answer("Korvane-live-redeemCode", Redeem("host", "friend-b"));
    EXPECT_EQ(Answer("Korvane-checkCodeRedemption", {{"FBid", "friend-a"}})["HasUsedCode"], true);

    const auto collected = Answer("Korvane-getCodeRedemptions", {{"RefererUID", "host"}});
    EXPECT_EQ(collected, (nlohmann::json{{"coins", 2000}, {"money", 0.0}, {"UnclaimedRewardCount", 2}}));
    EXPECT_EQ(Answer("Korvane-getCodeRedemptions", {{"RefererUID", "host"}})["UnclaimedRewardCount"], 0);
    EXPECT_EQ(State("host")["coins"], 2000);
    EXPECT_EQ(LedgerMismatches(), "");
}

// A progress achievement is refused until its counter reaches the target and paid once after; a
// link achievement and a link task are paid once however often they are claimed.
TEST_P(ReferralFunctionsTest, AchievementsAndLinkTasksPayOnce) {
    const nlohmann::json get{{"UID", "host"}, {"gameName", "tarrowin"}, {"command", "get"}};
    auto list = Answer("Framework-Achievements", get)["achievements"];
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0]["key"], "first_card");
    EXPECT_EQ(list[0]["groupName"], "Getting started");
    EXPECT_EQ(list[0]["progress"], 0);
    EXPECT_EQ(list[0]["isComplete"], false);
    EXPECT_FALSE(list[0].contains("counter"));
    auto claim = [](const std::string& key) {
        return nlohmann::json{{"UID", "host"}, {"command", "claim"}, {"achievementKey", key}};
    };
    EXPECT_NE(ErrorMessage("Framework-Achievements", claim("first_card")).find("not complete yet (0 of 1)"),
              std::string::npos);

    // Finishing a card completes it.
    const auto state = State("host");
    const auto& machine = state["state"]["machines"][0];
    for (int spin = 0; spin < 2; ++spin) {
        Claim("host", machine["machineName"], spin, 0, "0");
    }
    list = Answer("Framework-Achievements", get)["achievements"];
    EXPECT_EQ(list[0]["progress"], 1);
    EXPECT_EQ(list[0]["isComplete"], true);
    EXPECT_EQ(Answer("Framework-Achievements", claim("first_card"))["coins"], 500);
    EXPECT_NE(ErrorMessage("Framework-Achievements", claim("first_card")).find("already been claimed"),
              std::string::npos);
    EXPECT_EQ(Answer("Framework-Achievements", claim("visit_page"))["coins"], 750);
    EXPECT_NE(ErrorMessage("Framework-Achievements", claim("no_such")).find("no achievement 'no_such'"),
              std::string::npos);

    const nlohmann::json task{{"FBid", "host"}, {"achievementName", "Visit Our Page"}};
    EXPECT_EQ(Answer("Korvane_live_achievementCompleteClaim", task)["coins"], 1000);
    EXPECT_EQ(Answer("Korvane_live_achievementCompleteClaim", task)["coins"], 1000);
    EXPECT_NE(
        ErrorMessage("Korvane_live_achievementCompleteClaim", {{"FBid", "host"}, {"achievementName", "Nope"}})
            .find("no link task"),
        std::string::npos);
    EXPECT_EQ(LedgerMismatches(), "");
}

INSTANTIATE_TEST_SUITE_P(Stores, ReferralFunctionsTest, TARROWIN_EVERY_STORE);

}  // namespace
}  // namespace server::testing
