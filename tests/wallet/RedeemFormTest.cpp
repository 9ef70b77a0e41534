#include "wallet/RedeemForm.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "wallet/CashOutRig.h"

namespace wallet {
namespace {

using platform::cloud::ScriptedCloudFunctions;
using testing::CashOutRig;
using testing::kCashOutFunction;
using testing::kEmailFunction;

TEST(RedeemFormTest, TheCashOutOpensTheFormFromTheMinimumAndThePopupOneCentBelow) {
    struct Case {
        float money;
        bool form;
    };
    for (const Case& c : {Case{10.00f, true}, Case{9.99f, false}, Case{250.f, true}, Case{0.f, false}}) {
        SCOPED_TRACE(c.money);
        CashOutRig rig;
        rig.Balances(0, c.money);
        RedeemForm::forcedCashOut = true;
        rig.Enter("CashOut");
        ASSERT_TRUE(rig.At<platform::ui::Button>("CashOut/CashOutButton")->Click());
        rig.Frames();
        EXPECT_EQ(rig.Shows("CashOutForm"), c.form);
        EXPECT_EQ(rig.Shows("NotEnoughMoney"), !c.form);
        if (c.form) {
            EXPECT_FALSE(RedeemForm::forcedCashOut);
            EXPECT_EQ(rig.form().cashoutType, "RealMoney");
            EXPECT_EQ(rig.TextAt("CashOutForm/Panel/Amount"), platform::text::FormatF2(c.money));
            EXPECT_EQ(rig.At<platform::ui::Image>("CashOutForm/Panel/CurrencyIcon")->sprite, "currency_usd");
            EXPECT_FALSE(rig.send().interactable());
        } else {
            // Whatever the minimum, the pop-up names 10.
            EXPECT_EQ(rig.TextAt("NotEnoughMoney/Panel/Message"),
                      "Reach $10 to cash out with PayPal. \nKeep playing!");
        }
    }
}

TEST(RedeemFormTest, TheAddressDecidesTheSendButtonAndTheFieldsFrame) {
    CashOutRig rig;
    rig.Balances(0, 12.5f);
    rig.form().TryShowCashout();
    rig.Frames();
    auto* frame = rig.At<platform::ui::Image>("CashOutForm/Panel/EmailInput");
    struct Case {
        const char* typed;
        bool valid;
    };
    for (const Case& c : {Case{"", false}, Case{"ann@mail.co", true}, Case{"ann..lee@mail.co", false},
                          Case{"ann@mail.c", false}, Case{"ANN.LEE@MAIL.CO.UK", true}}) {
        SCOPED_TRACE(c.typed);
        rig.email().SetText(c.typed);
        EXPECT_EQ(rig.send().interactable(), c.valid);
        EXPECT_EQ(frame->sprite, std::string(c.typed).empty() ? "input_box"
                                 : c.valid                    ? "input_box_green"
                                                              : "input_box_red");
    }
    // The last good address is the one kept.
    EXPECT_EQ(rig.values.email().Value(), "ANN.LEE@MAIL.CO.UK");
}

TEST(RedeemFormTest, AClaimStoresTheAddressFirstAndASecondPressWhileWaitingSendsNothing) {
    CashOutRig rig;
    rig.Balances(40, 12.5f);
    rig.form().TryShowCashout();
    rig.email().SetText("ann@mail.co");
    rig.functions->SetHolding(true);
    rig.recorded.clear();
    ASSERT_TRUE(rig.send().Click());
    rig.form().OnCashoutPressed();
    rig.Frames(3);
    EXPECT_EQ(rig.functions->CallCount(kEmailFunction), 1u);
    // The claim waits for the address to be stored: the backend pays to the one it has.
    EXPECT_EQ(rig.functions->CallCount(kCashOutFunction), 0u);
    rig.functions->Handle(kCashOutFunction, [](const auto&) {
        return ScriptedCloudFunctions::Ok(R"({"spinsDone":42,"coins":40,"money":0})");
    });
    rig.functions->ReleaseHeld();
    rig.Frames(2);
    ASSERT_EQ(rig.functions->CallCount(kCashOutFunction), 1u);
    rig.form().OnCashoutPressed();
    EXPECT_FALSE(rig.send().Click());
    rig.Frames(2);
    EXPECT_EQ(rig.functions->CallCount(kCashOutFunction), 1u);
    EXPECT_FALSE(rig.Shows("CashOutForm/SuccessPopup"));

    rig.functions->SetHolding(false);
    rig.functions->ReleaseHeld();
    rig.Frames(2);
    EXPECT_EQ(
        rig.LastPayloadOf(kEmailFunction),
        (nlohmann::json{
            {"FBid", "player-1"}, {"operation", "set"}, {"arg", "ann@mail.co"}, {"gameName", "tarrowin"}}));
    EXPECT_EQ(rig.LastPayloadOf(kCashOutFunction), (nlohmann::json{{"IsDebug", false},
                                                                   {"FBid", "player-1"},
                                                                   {"gameName", "tarrowin"},
                                                                   {"claimType", "RealMoney"},
                                                                   {"prizeInfo", nullptr},
                                                                   {"tradeType", nullptr},
                                                                   {"claimAmount", nullptr}}));
    EXPECT_EQ(rig.recorded, (std::vector<std::string>{"Loading/Money_Cash_Out_Request/12.5/USD"}));
    EXPECT_TRUE(rig.log.Contains("email sucess."));
    EXPECT_TRUE(rig.Shows("CashOutForm/SuccessPopup"));
    EXPECT_EQ(rig.values.money().Value(), 0.f);
    EXPECT_EQ(rig.values.tokens().Value(), 40);
}

TEST(RedeemFormTest, AFailedClaimLeavesTryAgainAndTheBalances) {
    CashOutRig rig;
    rig.Balances(6000, 1.f);
    rig.built.forced->DoForceCashOutChecks();
    rig.GameReady();
    ASSERT_TRUE(rig.Shows("ForcedCashOut"));
    ASSERT_TRUE(rig.At<platform::ui::Button>("ForcedCashOut/Panel/ClaimButton")->Click());
    rig.Frames();
    // Forced: the way back is gone until a claim succeeds.
    ASSERT_TRUE(rig.Shows("CashOutForm"));
    EXPECT_FALSE(rig.Shows("CashOutForm/BackButton"));
    EXPECT_TRUE(app::UiStateMachine::isAnimating);
    EXPECT_EQ(rig.form().cashoutType, "Tokens");
    EXPECT_EQ(rig.TextAt("CashOutForm/Panel/Amount"), "5.00");

    rig.functions->Handle(kCashOutFunction, [](const auto&) {
        return ScriptedCloudFunctions::FunctionError("a Tokens request of this player is pending");
    });
    rig.email().SetText("ann@mail.co");
    rig.recorded.clear();
    ASSERT_TRUE(rig.send().Click());
    rig.Frames(4);
    EXPECT_TRUE(rig.log.Contains("email send failed."));
    EXPECT_EQ(rig.TextAt("CashOutForm/Panel/CashoutButton/Label"), "Try Again");
    EXPECT_TRUE(rig.send().interactable());
    EXPECT_FALSE(rig.Shows("CashOutForm/SuccessPopup"));
    EXPECT_TRUE(app::UiStateMachine::isAnimating);
    EXPECT_EQ(rig.values.tokens().Value(), 6000);
    EXPECT_EQ(rig.recorded, (std::vector<std::string>{"Loading/Token_Cash_Out_Request/5/"}));

    // Tried again, and answered: the player may leave.
    rig.functions->Answer(kCashOutFunction, R"({"coins":1000,"money":1})");
    ASSERT_TRUE(rig.send().Click());
    rig.Frames(4);
    EXPECT_TRUE(rig.Shows("CashOutForm/SuccessPopup"));
    EXPECT_FALSE(app::UiStateMachine::isAnimating);
    EXPECT_TRUE(rig.Shows("CashOutForm/BackButton"));
    EXPECT_EQ(rig.values.tokens().Value(), 1000);
    EXPECT_EQ(rig.LastPayloadOf(kCashOutFunction)["claimType"], "Tokens");
}

}  // namespace
}  // namespace wallet
