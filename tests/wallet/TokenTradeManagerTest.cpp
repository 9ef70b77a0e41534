#include "wallet/TokenTradeManager.h"

#include <gtest/gtest.h>

#include "wallet/CashOutRig.h"

namespace wallet {
namespace {

using testing::CashOutRig;

TEST(TokenTradeManagerTest, TokensExactlyAtTheVoucherCostMakeTheTradeAvailable) {
    struct Case {
        int tokens;
        bool available;
        const char* status;
    };
    for (const Case& c : {Case{5000, true, "You have enough tokens: trade them for cash!"},
                          Case{4999, false, "Collect 1 more tokens to trade them for cash."},
                          Case{0, false, "Collect 5,000 more tokens to trade them for cash."}}) {
        SCOPED_TRACE(c.tokens);
        CashOutRig rig;
        rig.GameReady();
        rig.Balances(c.tokens, 0);
        rig.Enter("CashOut");
        ASSERT_TRUE(rig.At<platform::ui::Button>("CashOut/TokenTradeButton")->Click());
        rig.Frames();
        ASSERT_TRUE(rig.Shows("TokenTrade"));
        EXPECT_EQ(rig.TextAt("TokenTrade/Status"), c.status);
        EXPECT_EQ(rig.TextAt("TokenTrade/Voucher/Title"), "$5 in cash");
        EXPECT_EQ(rig.TextAt("TokenTrade/Voucher/CoinAmount"), "5,000");
        EXPECT_EQ(rig.At<platform::ui::Image>("TokenTrade/Voucher/Card")->sprite, "cash_voucher_USD");
        auto* redeem = rig.At<platform::ui::Button>("TokenTrade/RedeemButton");
        EXPECT_EQ(redeem->interactable(), c.available);
        // The entry's ways to a claim are locked while the trade shows, and come back after.
        EXPECT_FALSE(rig.At<platform::ui::Button>("CashOut/CashOutButton")->interactable());
        if (c.available) {
            ASSERT_TRUE(redeem->Click());
            rig.Frames();
            EXPECT_TRUE(rig.Shows("CashOutForm"));
            EXPECT_EQ(rig.form().cashoutType, "Tokens");
            EXPECT_TRUE(rig.At<platform::ui::Button>("CashOut/CashOutButton")->interactable());
        }
    }
}

TEST(TokenTradeManagerTest, TheStatusScreenAndTheReminderNameTheChosenCurrency) {
    CashOutRig rig;
    rig.Balances(0, 7.5f);
    rig.Enter("CashOutStatus");
    EXPECT_EQ(rig.TextAt("CashOutStatus/Standard/CashPrize"), "10.00");
    EXPECT_EQ(rig.TextAt("CashOutStatus/Standard/Message"), "<b>You need another $2.50\n</b> to cash out!");
    EXPECT_EQ(rig.TextAt("CashOutStatus/Compact/CashDiff"), "2.50");
    EXPECT_TRUE(rig.Shows("CashOutStatus/GreyButton"));
    EXPECT_FALSE(rig.Shows("CashOutStatus/Compact"));

    rig.Balances(0, 10);
    rig.Enter("CashOut");
    EXPECT_EQ(rig.TextAt("CashOut/Reminder"), "Reach $10 to cash out with PayPal. \n Keep playing!");
    rig.Enter("CashOutStatus");
    EXPECT_EQ(rig.TextAt("CashOutStatus/Standard/TopText"), "get that\nca-a-aash!");
    EXPECT_FALSE(rig.Shows("CashOutStatus/GreyButton"));
    EXPECT_FALSE(rig.Shows("CashOutStatus/GoBackButton"));
}

}  // namespace
}  // namespace wallet
