#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "server/ServerTestSupport.h"
#include "server/admin/AdminCommands.h"
#include "server/storage/PlayerStore.h"
#include "server/storage/Query.h"

namespace server::testing {
namespace {

InboxMessage Message(const std::string& type, const std::string& title, const std::string& body = "",
                     const std::string& userId = "") {
    InboxMessage message;
    message.type = type;
    message.title = title;
    message.body = body;
    message.userId = userId;
    return message;
}

class LeaderboardFunctionsTest : public BackendTest {
  protected:
    void SetUp() override { Open(TestSettings({{"minimumCashoutAmount", 1.0}, {"coinsPerVoucher", 100}})); }

    // A signed-in player (or a guest) who won `tokens` at `atMs`, as token wins pay them.
    void Player(const std::string& id, const std::string& name, int64_t tokens, int64_t atMs,
                bool guest = false) {
        CreatePlayer(id, guest);
        if (!guest) {
            Answer("Korvane-LeaderboardInfo",
                   {{"FBid", id}, {"Name", name}, {"ProfileURL", "https://pic/" + id}});
        }
        ASSERT_TRUE(backend_
                        ->Transact([&](Sql& sql) {
                            PlayerStore players(sql);
                            const auto player = players.Find(id);
                            const PlayerStore::Wallet before{player->id, 0, 0, 0};
                            players.RecordSpin(before, tokens, 0, "token win", "test", atMs);
                        })
                        .ok());
    }
    nlohmann::json Board(const std::string& id) {
        return Answer("korvane-GetLeaderboard", {{"FBid", id}, {"guest", false}});
    }
};

// Ranked by tokens won, ties to whoever got there first, guests left out but told their tokens, and
// a cash-out takes no one down.
TEST_P(LeaderboardFunctionsTest, PlayersAreRankedByTokensWonAndGuestsAreNotRanked) {
    Player("p-late", "Late", 300, kNoonMs + 2000);
    Player("p-best", "Best", 500, kNoonMs);
    Player("p-early", "Early", 300, kNoonMs + 1000);
    Player("p-last", "Last", 100, kNoonMs);
    Player("p-guest", "", 900, kNoonMs, true);

    auto board = Board("p-late");
    ASSERT_EQ(board["users"].size(), 4u) << board.dump();
    EXPECT_EQ(board["users"][0],
              (nlohmann::json{{"name", "Best"}, {"profileURL", "https://pic/p-best"}, {"tokens", 500}}));
    EXPECT_EQ(board["users"][1]["name"], "Early");
    EXPECT_EQ(board["users"][2]["name"], "Late");
    EXPECT_EQ(board["users"][3]["name"], "Last");
    EXPECT_EQ(board["currentUser"], (nlohmann::json{{"rank", 3}, {"tokens", 300}}));
    EXPECT_EQ(Board("p-guest")["currentUser"], (nlohmann::json{{"rank", 0}, {"tokens", 900}}));

    // The best trades tokens away: the spendable balance drops, the tokens won stay.
    Answer("Korvane_GetSetUserEmail",
           {{"FBid", "p-best"}, {"operation", "set"}, {"arg", "best@example.com"}});
    Answer("Korvane-dev-CashOut", {{"FBid", "p-best"}, {"claimType", "Tokens"}});
    EXPECT_EQ(Board("p-best")["currentUser"], (nlohmann::json{{"rank", 1}, {"tokens", 500}}));
    EXPECT_NE(ErrorMessage("korvane-GetLeaderboard", {{"FBid", "nobody"}}).find("no player"),
              std::string::npos);
}

// Messages for everyone and for one player, offered until seen; the seen id only moves up; a
// withdrawn message is no longer offered.
TEST_P(LeaderboardFunctionsTest, MessagesAreOfferedUntilSeen) {
    AdminCommands admin(*backend_);
    std::ostringstream out;
    // A message for one player needs the player.
    EXPECT_FALSE(admin.AddMessage(Message("toast", "For you", "", "p-1"), {}, out));
    CreatePlayer("p-1");
    CreatePlayer("p-2");
    ASSERT_TRUE(admin.AddMessage(Message("fullscreen", "Hello", "Welcome"),
                                 {"primary|Play|", "secondary|Site|https://example.com"}, out));
    ASSERT_TRUE(admin.AddMessage(Message("toast", "For you", "", "p-1"), {}, out));
    ASSERT_TRUE(admin.AddMessage(Message("toast", "Not for p-1", "", "p-2"), {}, out));
    EXPECT_FALSE(admin.AddMessage(Message("banner", "x"), {}, out));
    EXPECT_FALSE(admin.AddMessage(Message("toast", "x"), {"no separators"}, out));

    auto poll = Answer("Framework-Messages", {{"gameName", "tarrowin"}, {"UID", "p-1"}});
    EXPECT_EQ(poll["lastSeenMessageId"], 0);
    ASSERT_EQ(poll["global"].size(), 2u) << poll.dump();
    EXPECT_EQ(poll["global"][0]["title"], "Hello");
    EXPECT_EQ(poll["global"][0]["buttons"][1],
              (nlohmann::json{{"type", "secondary"}, {"text", "Site"}, {"link", "https://example.com"}}));
    ASSERT_EQ(poll["personal"].size(), 1u);
    EXPECT_EQ(poll["personal"][0]["title"], "For you");

    Answer("Framework-Messages", {{"gameName", "tarrowin"}, {"UID", "p-1"}, {"lastSeenMessageID", 2}});
    Answer("Framework-Messages", {{"gameName", "tarrowin"}, {"UID", "p-1"}, {"lastSeenMessageID", 1}});
    poll = Answer("Framework-Messages", {{"gameName", "tarrowin"}, {"UID", "p-1"}});
    EXPECT_EQ(poll["lastSeenMessageId"], 2);
    EXPECT_TRUE(poll["global"].empty());
    // Another player still has everyone's message, and its own.
    EXPECT_EQ(Answer("Framework-Messages", {{"UID", "p-2"}})["global"].size(), 2u);
    ASSERT_TRUE(admin.WithdrawMessage(1, out));
    EXPECT_EQ(Answer("Framework-Messages", {{"UID", "p-2"}})["global"].size(), 1u);
    EXPECT_NE(ErrorMessage("Framework-Messages", {{"UID", "p-2"}, {"lastSeenMessageID", "x"}})
                  .find("lastSeenMessageID"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Stores, LeaderboardFunctionsTest, TARROWIN_EVERY_STORE);

}  // namespace
}  // namespace server::testing
