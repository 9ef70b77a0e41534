/*
 * Exercises cash-out claims and support messages against a backend opened with small, known
 * thresholds. The helpers fund the player straight in the store, register an e-mail address
 * through the backend and build claim payloads; the tests then compare the answered wallet, the
 * stored payouts and the ledger. Order matters in the claims test, because balances and pending
 * payouts carry over from one step to the next. Money is credited in cents but answered as a
 * decimal amount, so 500 cents come back as 5.0.
 */
#include <atomic>
#include <barrier>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "server/ServerTestSupport.h"
#include "server/functions/CashOutFunctions.h"
#include "server/storage/PayoutStore.h"
#include "server/storage/PlayerStore.h"
#include "server/storage/SupportStore.h"

namespace server::testing {
namespace {

constexpr const char* kPlayer = "cash-player-1";
constexpr const char* kCashOut = "Korvane-dev-CashOut";

class CashOutFunctionsTest : public BackendTest {
  protected:
    void SetUp() override {
        // The gift card costs 50 coins while a voucher needs 100, so a later gift card claim with
        // exactly 50 coins shows that the voucher threshold does not apply to it.
        Open(TestSettings(
            {{"minimumCashoutAmount", 1.0}, {"coinsPerVoucher", 100}},
            {{"giftCards", nlohmann::json::array({{{"cardName", "Gift50"}, {"coinCost", 50}}})}}));
        CreatePlayer(kPlayer);
    }

    // Pays the player as the ledger would record a win.
    void Pay(int64_t coins, int64_t cents) {
        // A failed ASSERT_TRUE leaves only Pay, not the calling test. The lambda uses the result
        // of Find directly, so kPlayer must already exist, which SetUp sees to.
        ASSERT_TRUE(backend_
                        ->Transact([&](Sql& sql) {
                            PlayerStore players(sql);
                            const auto player = players.Find(kPlayer);
                            players.Credit(player->id, Asset::Coins, coins, "test", "", kNoonMs);
                            players.Credit(player->id, Asset::Money, cents, "test", "", kNoonMs);
                        })
                        .ok());
    }
    void StoreEmail() {
        Answer("Korvane_GetSetUserEmail",
               {{"FBid", kPlayer}, {"operation", "set"}, {"arg", "cash@example.com"}});
    }
    // Unused fields are sent as explicit nulls, not left out; prizeInfo is filled only when a
    // prize is given.
    static nlohmann::json Claim(const std::string& kind, const std::string& prize = "") {
        nlohmann::json claim{{"IsDebug", false},      {"FBid", kPlayer},      {"gameName", "tarrowin"},
                             {"claimType", kind},     {"prizeInfo", nullptr}, {"tradeType", nullptr},
                             {"claimAmount", nullptr}};
        if (!prize.empty()) {
            claim["prizeInfo"] = prize;
        }
        return claim;
    }
    std::vector<Payout> Payouts() {
        std::vector<Payout> payouts;
        // EXPECT is needed here because ASSERT macros cannot stand in a function that returns a
        // value; a failed read still fails the test.
        EXPECT_TRUE(backend_->Inspect([&](Sql& sql) { payouts = PayoutStore(sql).List("", 100); }).ok());
        return payouts;
    }
};

// Each kind at its threshold and just under it, without an address, while one is pending, and a gift
// card the settings do not offer; what a refusal leaves is untouched, and the ledger holds throughout.
TEST_P(CashOutFunctionsTest, ClaimsAreCheckedHereAndTakeTheirAmountOnce) {
    // One coin and one cent short: 99 coins against 100, and 99 cents against 1.00.
    Pay(99, 99);
    EXPECT_NE(ErrorMessage(kCashOut, Claim("RealMoney")).find("0.99 is below the cash-out minimum 1.00"),
              std::string::npos);
    EXPECT_NE(ErrorMessage(kCashOut, Claim("Tokens")).find("99 is below the 100 tokens"), std::string::npos);
    // Both balances now sit exactly on their thresholds, so the refusals that follow have causes
    // other than the amount.
    Pay(1, 1);
    EXPECT_NE(ErrorMessage(kCashOut, Claim("RealMoney")).find("no e-mail address is stored"),
              std::string::npos);
    StoreEmail();
    EXPECT_NE(ErrorMessage(kCashOut, Claim("GiftCard", "Gift999")).find("no gift card 'Gift999'"),
              std::string::npos);
    EXPECT_NE(ErrorMessage(kCashOut, Claim("Bitcoin")).find("'claimType' is 'Bitcoin'"), std::string::npos);
    EXPECT_TRUE(Payouts().empty());

    auto wallet = Answer(kCashOut, Claim("RealMoney"));
    EXPECT_EQ(wallet["money"], 0.0);
    EXPECT_EQ(wallet["coins"], 100);
    // 5.00 is above the minimum, so only the pending payout causes the refusal. The Tokens claim
    // after it succeeds: a pending RealMoney payout does not hold back another kind.
    Pay(0, 500);
    EXPECT_NE(ErrorMessage(kCashOut, Claim("RealMoney")).find("is pending (payout"), std::string::npos);
    wallet = Answer(kCashOut, Claim("Tokens"));
    EXPECT_EQ(wallet["coins"], 0);
    Pay(50, 0);
    wallet = Answer(kCashOut, Claim("GiftCard", "Gift50"));
    EXPECT_EQ(wallet["coins"], 0);
    EXPECT_EQ(wallet["money"], 5.0);

    const auto payouts = Payouts();
    // The list runs from newest to oldest: index 2 is the RealMoney claim made first, index 0 the
    // gift card claimed last.
    ASSERT_EQ(payouts.size(), 3u);
    EXPECT_EQ(payouts[2].kind, "RealMoney");
    EXPECT_EQ(payouts[2].asset, "money_cents");
    EXPECT_EQ(payouts[2].amount, 100);
    EXPECT_EQ(payouts[2].email, "cash@example.com");
    EXPECT_EQ(payouts[2].state, "pending");
    EXPECT_EQ(payouts[1].kind, "Tokens");
    EXPECT_EQ(payouts[1].amount, 100);
    EXPECT_EQ(payouts[0].prize, "Gift50");
    EXPECT_EQ(payouts[0].amount, 50);
    EXPECT_EQ(LedgerMismatches(), "");
}

// Eight claims at once for one balance: one payout, seven refusals, the balance taken once.
TEST_P(CashOutFunctionsTest, ConcurrentClaimsPayOutOnce) {
    Pay(0, 2500);
    StoreEmail();
    constexpr int kThreads = 8;
    std::barrier start(kThreads);
    std::atomic<int> paid{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            start.arrive_and_wait();
            const auto outcome = backend_->Invoke(kCashOut, Claim("RealMoney"));
            // A status other than these two raises neither counter, so the expected totals of 1
            // and 7 also expose a call that failed in some other way.
            if (outcome.status == Backend::Invocation::Status::Answered) {
                ++paid;
            } else if (outcome.status == Backend::Invocation::Status::FunctionError) {
                ++refused;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(paid.load(), 1);
    EXPECT_EQ(refused.load(), kThreads - 1);
    const auto payouts = Payouts();
    ASSERT_EQ(payouts.size(), 1u);
    EXPECT_EQ(payouts[0].amount, 2500);
    EXPECT_EQ(State(kPlayer)["money"], 0.0);
    EXPECT_EQ(LedgerMismatches(), "");
}

TEST_P(CashOutFunctionsTest, SupportMessagesAreStoredWithinTheirBounds) {
    // The body has exactly the longest accepted length; each variant below changes a copy in one
    // respect, so its refusal can only come from that change.
    const nlohmann::json message{{"FBid", kPlayer},
                                 {"email", "me@example.com"},
                                 {"subject", "Payout"},
                                 {"body", std::string(4000, 'x')}};
    Answer("SendContactUsEmail", message);
    auto tooLong = message;
    tooLong["body"] = std::string(4001, 'x');
    EXPECT_NE(ErrorMessage("SendContactUsEmail", tooLong).find("4001 characters"), std::string::npos);
    auto badAddress = message;
    badAddress["email"] = "me@example";
    EXPECT_NE(ErrorMessage("SendContactUsEmail", badAddress).find("not an e-mail address"),
              std::string::npos);
    for (const char* field : {"FBid", "email", "subject", "body"}) {
        auto missing = message;
        missing.erase(field);
        EXPECT_NE(ErrorMessage("SendContactUsEmail", missing).find(field), std::string::npos) << field;
    }
    std::vector<SupportMessage> stored;
    ASSERT_TRUE(backend_->Inspect([&](Sql& sql) { stored = SupportStore(sql).List(true, 10); }).ok());
    // One row proves that none of the six refused variants was stored: the long body, the bad
    // address and the four missing fields.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].replyAddress, "me@example.com");
    EXPECT_EQ(stored[0].body.size(), 4000u);
    EXPECT_FALSE(stored[0].answered);
}

INSTANTIATE_TEST_SUITE_P(Stores, CashOutFunctionsTest, TARROWIN_EVERY_STORE);

}  // namespace
}  // namespace server::testing
