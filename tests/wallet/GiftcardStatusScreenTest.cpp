#include "wallet/GiftcardStatusScreen.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "wallet/CashOutRig.h"

namespace wallet {
namespace {

using platform::cloud::ScriptedCloudFunctions;
using testing::CashOutRig;
using testing::kCashOutFunction;

std::vector<std::string> ShownCards(const CashOutRig& rig) {
    std::vector<std::string> shown;
    for (const auto& button : rig.Screen("GiftCards")->FindChild("Cards")->children()) {
        shown.push_back(button->name() + " " +
                        button->FindChild("Title")->GetComponent<platform::ui::Text>()->text);
    }
    return shown;
}

TEST(GiftcardStatusScreenTest, TheListShowsTheBackendsCardsOnceInTheChosenCurrency) {
    CashOutRig rig;
    rig.Enter("GiftCards");
    rig.Enter("CashOut");
    rig.Enter("GiftCards");
    EXPECT_EQ(ShownCards(rig), (std::vector<std::string>{"GiftCard5 $5 Gift Card", "GiftCard10 $10 Gift Card",
                                                         "GiftCard25 $25 Gift Card"}));
}

// A redemption is the backend's: it takes the card's cost and answers the wallet, which is what the
// screens then show. Taking the cost off on the device alone would leave the backend knowing nothing.
TEST(GiftcardStatusScreenTest, RedeemingACardIsAClaimWhoseAnswerSetsTheBalances) {
    CashOutRig rig;
    rig.Balances(9500, 0.5f);
    rig.Enter("GiftCards");
    ASSERT_TRUE(
        rig.Screen("GiftCards")->Find("Cards/GiftCard10")->GetComponent<platform::ui::Button>()->Click());
    rig.Frames();
    ASSERT_TRUE(rig.Shows("GiftCardRedeeming"));
    EXPECT_EQ(rig.TextAt("GiftCardRedeeming/Card/Title"), "$10 Gift Card");
    EXPECT_EQ(rig.TextAt("GiftCardRedeeming/Card/CoinAmount"), "9,500");
    EXPECT_EQ(rig.At<platform::ui::Image>("GiftCardRedeeming/Card/Image")->sprite, "giftcard_blue_10");
    auto* redeem = rig.At<platform::ui::Button>("GiftCardRedeeming/RedeemButton");
    ASSERT_TRUE(redeem->interactable());

    rig.functions->Handle(kCashOutFunction, [](const auto&) {
        return ScriptedCloudFunctions::FunctionError("no e-mail address is stored for the payout");
    });
    ASSERT_TRUE(redeem->Click());
    rig.Frames(3);
    EXPECT_EQ(rig.values.tokens().Value(), 9500);
    EXPECT_EQ(rig.TextAt("GiftCardRedeeming/Status"),
              "The card could not be redeemed: no e-mail address is stored for the payout");
    EXPECT_TRUE(redeem->interactable());

    // The backend's balances, not the device's sum: they may differ.
    rig.functions->Answer(kCashOutFunction, R"({"spinsDone":42,"coins":7,"money":0.5})");
    ASSERT_TRUE(redeem->Click());
    rig.Frames(3);
    EXPECT_EQ(rig.functions->CallCount(kCashOutFunction), 2u);
    const nlohmann::json claim = rig.LastPayloadOf(kCashOutFunction);
    EXPECT_EQ(claim["claimType"], "GiftCard");
    EXPECT_EQ(claim["prizeInfo"], "GiftCard10");
    EXPECT_EQ(claim["FBid"], "player-1");
    EXPECT_EQ(rig.values.tokens().Value(), 7);
    EXPECT_EQ(rig.TextAt("GiftCardRedeeming/Status"), "Redeemed! Your gift card is on its way by e-mail.");
    EXPECT_FALSE(redeem->interactable());
}

}  // namespace
}  // namespace wallet
