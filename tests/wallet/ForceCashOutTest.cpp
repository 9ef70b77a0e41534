#include "wallet/ForceCashOut.h"

#include <gtest/gtest.h>

#include "wallet/CashOutRig.h"

namespace wallet {
namespace {

using testing::CashOutRig;

TEST(ForceCashOutTest, AtGameReadyAReachedThresholdIsOfferedAndMoneyWinsOverTokens) {
    struct Case {
        int tokens;
        float money;
        bool shown;
        bool tokensOffered;
    };
    for (const Case& c : {Case{5000, 10, true, false}, Case{5000, 9.99f, true, true},
                          Case{4999, 10, true, false}, Case{4999, 9.99f, false, false}}) {
        SCOPED_TRACE(::testing::PrintToString(c.tokens) + " tokens, money " +
                     ::testing::PrintToString(c.money));
        CashOutRig rig;
        rig.Balances(c.tokens, c.money);
        // Nothing before the game is ready.
        rig.built.forced->DoForceCashOutChecks();
        EXPECT_FALSE(rig.Shows("ForcedCashOut"));
        rig.GameReady();
        EXPECT_EQ(rig.Shows("ForcedCashOut"), c.shown);
        if (!c.shown) {
            continue;
        }
        EXPECT_EQ(ForceCashOut::IsCashingOutTokens, c.tokensOffered);
        EXPECT_EQ(rig.TextAt("ForcedCashOut/Panel/Message"),
                  c.tokensOffered ? rig.built.forced->_tokenClaimText : rig.built.forced->_moneyClaimText);
        auto* counter = rig.At<app::FloatTextCounter>("ForcedCashOut/Panel/Amount");
        EXPECT_EQ(counter->enabled(), !c.tokensOffered);
        if (c.tokensOffered) {
            EXPECT_EQ(rig.TextAt("ForcedCashOut/Panel/Amount"), "$5.00");
        }
        ASSERT_TRUE(rig.At<platform::ui::Button>("ForcedCashOut/Panel/ClaimButton")->Click());
        rig.Frames();
        EXPECT_TRUE(RedeemForm::forcedCashOut);
        EXPECT_TRUE(rig.Shows("CashOutForm"));
        EXPECT_EQ(rig.form().cashoutType, c.tokensOffered ? "Tokens" : "RealMoney");
    }
}

}  // namespace
}  // namespace wallet
