/*
 * Drives the currency choice through a LobbyRig by clicking its buttons and running frames, with
 * scripted cloud functions deciding whether a save succeeds. The first test follows one choice
 * from the opening popup through a failed save to a successful retry, which releases the waiting
 * callback and the held lobby state. The other two cover a currency that is already chosen and an
 * empty list of currencies. Results are read from the popup, the static currency fields, the log
 * and the recorded events.
 */
#include "wallet/CurrencyConroller.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/loading/LoadingController.h"
#include "cards/LobbyRig.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace wallet {
namespace {

using cards::testing::Cards;
using cards::testing::kCurrencyFunction;
using cards::testing::LobbyRig;
using cards::testing::StateWith;
using platform::cloud::ScriptedCloudFunctions;

// Depends on the order of a choice button's children: the toggle is child 0 and the label, read by
// LabelOf, is child 1. Both helpers dereference what they find, so they fit only buttons of that
// shape.
platform::ui::Toggle& ToggleOf(const platform::Ref<platform::GameObject>& button) {
    return *button->GetChild(0)->GetComponent<platform::ui::Toggle>();
}

std::string LabelOf(const platform::Ref<platform::GameObject>& button) {
    return button->GetChild(1)->GetComponent<platform::ui::Text>()->text;
}

TEST(CurrencyConrollerTest, AFirstStartAsksForTheCurrencyAndRetriesAFailedSave) {
    LobbyRig rig;
    rig.Start(StateWith(Cards(1, 3), ""));
    CurrencyConroller& chooser = *rig.chooser;
    ASSERT_TRUE(chooser.currencyPopup->IsCurrent());
    EXPECT_TRUE(rig.log.Contains("Controller - Currency Doesn't Exist"));
    EXPECT_FALSE(cards::SlotMenuController::userInfoIsDone);
    EXPECT_TRUE(rig.pages().children().empty());

    // Asked again before the choice: the same buttons, and the callback waits for the choice.
    int closed = 0;
    chooser.ShowPopup([&] { ++closed; });
    // Had the second call appended its buttons to an earlier set, there would be four here. The
    // assertion also guards the indexing that follows.
    ASSERT_EQ(chooser.currencyChoiceButtons.size(), 2u);
    EXPECT_EQ(chooser.currencyChoiceButtons[0]->name(), "USD");
    EXPECT_EQ(LabelOf(chooser.currencyChoiceButtons[0]), "USD $");
    EXPECT_EQ(LabelOf(chooser.currencyChoiceButtons[1]), "GBP £");
    rig.Frames();
    EXPECT_FALSE(chooser.continueBtn->interactable());

    // Two picks: only the second stays on.
    ASSERT_TRUE(chooser.currencyChoiceButtons[0]->GetComponent<platform::ui::Button>()->Click());
    ASSERT_TRUE(chooser.currencyChoiceButtons[1]->GetComponent<platform::ui::Button>()->Click());
    EXPECT_FALSE(ToggleOf(chooser.currencyChoiceButtons[0]).isOn());
    EXPECT_TRUE(ToggleOf(chooser.currencyChoiceButtons[1]).isOn());
    EXPECT_EQ(chooser.tempCurrency, "GBP");
    rig.Frames();
    ASSERT_TRUE(chooser.continueBtn->interactable());

    rig.functions->Handle(kCurrencyFunction,
                          [](const auto&) { return ScriptedCloudFunctions::FunctionError("db down"); });
    ASSERT_TRUE(chooser.continueBtn->Click());
    rig.Frames(2);
    EXPECT_TRUE(rig.log.Contains("Couldn't save for reason - "));
    EXPECT_TRUE(chooser.currencyPopup->IsCurrent());
    // A failed save must leave nothing half done: the currency stays unset, the callback keeps
    // waiting and the button can be clicked again, which is how the retry below starts.
    EXPECT_FALSE(CurrencyConroller::currency);
    EXPECT_FALSE(cards::SlotMenuController::userInfoIsDone);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(chooser.continueBtn->interactable());

    rig.functions->Answer(kCurrencyFunction, "{}");
    // Drops what was recorded up to the failed attempt, so the exact comparison below sees only
    // the retry's event.
    rig.recorded.clear();
    ASSERT_TRUE(chooser.continueBtn->Click());
    rig.Frames(2);
    // No button is picked again before the retry, so GBP here shows that the pending choice
    // survived the failure.
    EXPECT_EQ(rig.LastPayloadOf(kCurrencyFunction),
              (nlohmann::json{{"FBid", "player-1"}, {"gameName", "tarrowin"}, {"currencySelected", "GBP"}}));
    EXPECT_EQ(rig.recorded, (std::vector<std::string>{"Currency Selection Page/Currency_Selected/0/GBP"}));
    EXPECT_TRUE(rig.log.Contains("Did saved"));
    EXPECT_FALSE(chooser.currencyPopup->gameObject().activeSelf());
    EXPECT_EQ(CurrencyConroller::currency, (backend::currency{"GBP", "£"}));
    ASSERT_TRUE(CurrencyConroller::CurrencySelected);
    EXPECT_EQ(CurrencyConroller::CurrencySelected->glowingImage, "symbol_gbp_glow");
    EXPECT_EQ(CurrencyConroller::curencyImage, CurrencyConroller::CurrencySelected);
    EXPECT_EQ(rig.currencyIcon->sprite, "currency_gbp");
    // The callback passed in before the failed attempt runs once, on the successful save.
    EXPECT_EQ(closed, 1);

    // The lobby finishes the state it was holding, in the chosen currency.
    EXPECT_TRUE(cards::SlotMenuController::userInfoIsDone);
    EXPECT_EQ(rig.Layout()[0], "All Cards Page(Clone): Card 1 Card 2 Card 3");
    // The pound sign takes two bytes in UTF-8, so substr(0, 2) cuts out exactly that one
    // character.
    EXPECT_EQ(
        rig.lobby->buttons().begin()->second->GetComponent<cards::SlotButton>()->worth->text.substr(0, 2),
        "£");
    app::LoadingController::OnGameReady.Raise();
    EXPECT_EQ(rig.world.Find("Canvas/WalletBar/Money")->GetComponent<platform::ui::Text>()->text, "£1.50");
}

// The first call must run its callback before returning, as no frame follows. The second passes
// none, so the count staying at 1 shows both that a missing callback is accepted and that the
// earlier one is not kept and run again.
TEST(CurrencyConrollerTest, WithACurrencyChosenTheChoiceOnlyRunsItsCallback) {
    LobbyRig rig;
    rig.Start(StateWith(Cards(1, 3), "USD"));
    int calls = 0;
    rig.chooser->ShowPopup([&] { ++calls; });
    rig.chooser->ShowPopup();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(rig.chooser->currencyChoiceButtons.empty());
    EXPECT_FALSE(rig.chooser->currencyPopup->gameObject().activeSelf());
}

TEST(CurrencyConrollerTest, NoCurrenciesOfferedLeaveAnEmptyChoiceThatCannotBeConfirmed) {
    LobbyRig rig;
    // The list is emptied before the popup is opened, so the choice is built from no currencies.
    // With nothing to pick, the refused click must also send no save request.
    backend::GameSettings::gameSettings->currencies.clear();
    rig.chooser->ShowPopup();
    rig.Frames();
    EXPECT_TRUE(rig.chooser->currencyPopup->IsCurrent());
    EXPECT_TRUE(rig.chooser->currencyChoiceButtons.empty());
    EXPECT_FALSE(rig.chooser->continueBtn->interactable());
    EXPECT_FALSE(rig.chooser->continueBtn->Click());
    EXPECT_EQ(rig.functions->CallCount(kCurrencyFunction), 0u);
}

}  // namespace
}  // namespace wallet
