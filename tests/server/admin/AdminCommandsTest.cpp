/*
 * Drives the command-line administration commands against a real backend and checks the exact text
 * they print. The fixture gives one player coins and money, sets a payout address and files two
 * cash-out requests, so each test starts with payouts 1 and 2 pending. A command goes through Run,
 * which turns both its output and its failure into one string to compare. The payout test then
 * looks past the text, at the player's balances, the ledger and the audit entries left in the
 * database.
 */
#include "server/admin/AdminCommands.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "server/ServerTestSupport.h"
#include "server/storage/AuditStore.h"
#include "server/storage/PlayerStore.h"

namespace server::testing {
namespace {

constexpr const char* kPlayer = "admin-player-1";

class AdminCommandsTest : public BackendTest {
  protected:
    void SetUp() override {
        // Both requests must be allowed for the tests to work: 12.34 in money is above the minimum
        // of 1.0, and 150 coins hold one voucher of 100, leaving 50 in the wallet.
        Open(TestSettings({{"minimumCashoutAmount", 1.0}, {"coinsPerVoucher", 100}}));
        CreatePlayer(kPlayer);
        ASSERT_TRUE(backend_
                        ->Transact([](Sql& sql) {
                            PlayerStore players(sql);
                            const auto player = players.Find(kPlayer);
                            // Credits are whole numbers. Coins count as they are, while money is
                            // in hundredths, so 1234 is listed as 12.34.
                            players.Credit(player->id, Asset::Coins, 150, "test", "", kNoonMs);
                            players.Credit(player->id, Asset::Money, 1234, "test", "", kNoonMs);
                        })
                        .ok());
        // The address has to be set before the cash-outs, as the money payout is listed with it.
        Answer("Korvane_GetSetUserEmail",
               {{"FBid", kPlayer}, {"operation", "set"}, {"arg", "pay@example.com"}});
        // The order of the kinds fixes the payout numbers the tests use: 1 is the money request
        // and 2 the token request.
        for (const char* kind : {"RealMoney", "Tokens"}) {
            Answer("Korvane-dev-CashOut", {{"FBid", kPlayer}, {"gameName", "tarrowin"}, {"claimType", kind}});
        }
    }

    // A failed command gives only "error: " and its message; what it had written to the stream by
    // then is dropped. Each call makes its own AdminCommands, so what one command leaves for the
    // next has to be in the backend.
    std::string Run(const std::function<platform::Status(AdminCommands&, std::ostream&)>& command) {
        AdminCommands commands(*backend_);
        std::ostringstream out;
        const auto done = command(commands, out);
        return done ? out.str() : "error: " + done.error().message;
    }
};

// Two requests listed, one paid and one refused (its tokens back through the ledger), neither settled
// twice, and nothing pending afterwards.
TEST_P(AdminCommandsTest, PayoutsAreListedAndSettledOnce) {
    const auto listed = Run([](AdminCommands& c, std::ostream& out) { return c.ListPayouts(out, false); });
    EXPECT_NE(listed.find("payout 1: pending RealMoney, 12.34"), std::string::npos) << listed;
    EXPECT_NE(listed.find("to pay@example.com (player admin-player-1)"), std::string::npos) << listed;
    EXPECT_NE(listed.find("payout 2: pending Tokens, 100 tokens"), std::string::npos) << listed;

    EXPECT_EQ(Run([](AdminCommands& c, std::ostream& out) { return c.Pay(1, out); }),
              "payout 1 paid: 12.34 (no currency) to pay@example.com\n");
    EXPECT_EQ(Run([](AdminCommands& c, std::ostream& out) { return c.Pay(1, out); }),
              "error: payout 1 is already paid");
    // The refusal without a reason must leave payout 2 pending, or the next one, with a reason,
    // could not succeed.
    EXPECT_EQ(Run([](AdminCommands& c, std::ostream& out) { return c.Refuse(2, "", out); }),
              "error: a refusal needs a reason, which the ledger keeps");
    EXPECT_EQ(Run([](AdminCommands& c, std::ostream& out) { return c.Refuse(2, "address bounced", out); }),
              "payout 2 refused; 100 tokens given back to player admin-player-1\n");
    EXPECT_EQ(Run([](AdminCommands& c, std::ostream& out) { return c.Refuse(2, "again", out); }),
              "error: payout 2 is already refused (address bounced)");
    EXPECT_EQ(Run([](AdminCommands& c, std::ostream& out) { return c.Pay(99, out); }),
              "error: there is no payout 99");

    EXPECT_EQ(Run([](AdminCommands& c, std::ostream& out) { return c.ListPayouts(out, false); }),
              "no pending payouts\n");
    const auto all = Run([](AdminCommands& c, std::ostream& out) { return c.ListPayouts(out, true); });
    EXPECT_NE(all.find("payout 2: refused Tokens"), std::string::npos) << all;
    EXPECT_NE(all.find(": address bounced"), std::string::npos) << all;
    const auto state = State(kPlayer);
    // The request took 100 of the 150 coins and the refusal returned them: 50 + 100 = 150. The
    // money was paid out, so 1234 hundredths are now 0.
    EXPECT_EQ(state["coins"], 150);
    EXPECT_EQ(state["money"], 0.0);
    EXPECT_EQ(LedgerMismatches(), "");
    // Each settlement audited once, by the command line; the refusals that failed not at all.
    std::vector<AuditEntry> audit;
    // Entries come newest first, so the refusal, made after the payment, is entry 0.
    ASSERT_TRUE(backend_->Inspect([&](Sql& sql) { audit = AuditStore(sql).List(0, 10); }).ok());
    ASSERT_EQ(audit.size(), 2u);
    EXPECT_EQ(audit[0].actor, "command line");
    EXPECT_EQ(audit[0].action, "refuse payout");
    EXPECT_EQ(audit[1].action, "pay payout");
    EXPECT_NE(audit[1].after.value_or("").find("\"state\":\"paid\""), std::string::npos) << *audit[1].after;
    // The refused kind may be claimed again; the paid one was never pending twice.
    Answer("Korvane-dev-CashOut", {{"FBid", kPlayer}, {"gameName", "tarrowin"}, {"claimType", "Tokens"}});
}

TEST_P(AdminCommandsTest, SupportMessagesAreListedNewestFirst) {
    EXPECT_EQ(Run([](AdminCommands& c, std::ostream& out) { return c.ListMessages(out, false); }),
              "no unanswered messages\n");
    for (const char* subject : {"First", "Second"}) {
        Answer("SendContactUsEmail",
               {{"FBid", kPlayer}, {"email", "me@example.com"}, {"subject", subject}, {"body", "Hello"}});
    }
    const auto listed = Run([](AdminCommands& c, std::ostream& out) { return c.ListMessages(out, false); });
    // Positions in the printed text stand for the order: the later message has to start nearer the
    // beginning.
    EXPECT_LT(listed.find("subject: Second"), listed.find("subject: First")) << listed;
    EXPECT_NE(listed.find("message 1: from me@example.com (player admin-player-1), 2024-03-05 12:00:00 UTC"),
              std::string::npos)
        << listed;
}

INSTANTIATE_TEST_SUITE_P(Stores, AdminCommandsTest, TARROWIN_EVERY_STORE);

}  // namespace
}  // namespace server::testing
