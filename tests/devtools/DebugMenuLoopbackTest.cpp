#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cards/SlotMenuController.h"
#include "cards/WinType.h"
#include "devtools/DebugMenu.h"
#include "platform/ui/EventSystem.h"
#include "scenes/LoopbackGameTest.h"
#include "wallet/CurrencyConroller.h"

namespace devtools {
namespace {

using scenes::testing::kFrame;

int WinTypeOf(const cards::Spins& spin) {
    return spin.winType;
}

// The debug menu of a game started with --dev-menu, against the development backend with and
// without its developer functions. Cards deal no wins of their own, so every win seen was forced.
class DebugMenuLoopbackTest : public scenes::testing::LoopbackGameTest {
  protected:
    void Start(bool serverDevMode) {
        serverDevMode_ = serverDevMode;
        devMenu_ = true;
        StartGame(server::testing::TestSettings(
            {{"dailyRefreshAmounts", 3}, {"spinsPerMachine", 5}},
            {{"tokenWinsPerCard", 0}, {"jackpotChance", 0}, {"moneyWinsPerCard", 0}}));
        SignInAsGuest();
        auto* chooser = wallet::CurrencyConroller::instance.get();
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(StepUntil([&] { return chooser->currencyPopup->IsCurrent(); }))
            << ::testing::PrintToString(log_.Texts());
        world_.Step(kFrame);
        auto& input = platform::ui::EventSystem::Of(world_);
        ASSERT_NE(input.Press(*chooser->currencyChoiceButtons[0]), nullptr);
        world_.Step(kFrame);
        ASSERT_NE(input.Press(chooser->continueBtn->gameObject()), nullptr);
        ASSERT_TRUE(StepUntil([] { return cards::SlotMenuController::userInfoIsDone; }))
            << ::testing::PrintToString(log_.Texts());
        Settle();
        lobby_ = cards::SlotMenuController::instance.get();
        ASSERT_NE(lobby_, nullptr);
        ASSERT_TRUE(lobby_->slotStates && lobby_->slotStates->machines);
        ASSERT_EQ(lobby_->slotStates->machines->size(), 3u);
        // The panel is shown as a developer opens it: its card drop-downs fill from the lobby's cards.
        menu_ = world_.FindObjectOfType<DebugMenu>(true);
        ASSERT_NE(menu_, nullptr);
        menu_->gameObject().SetActive(true);
        ASSERT_EQ(menu_->forceWinJackpitMachine->options.size(), 3u);
    }

    // Steps until nothing has been on its way for a while: the command's answer and the card state
    // fetched after it are both in.
    void Settle() {
        int quiet = 0;
        ASSERT_TRUE(StepUntil([&] {
            quiet = services_->http().RequestsInFlight() > 0 || lobby_busy() ? 0 : quiet + 1;
            return quiet >= 10;
        })) << ::testing::PrintToString(log_.Texts());
    }
    bool lobby_busy() const {
        const auto* lobby = cards::SlotMenuController::instance.get();
        return lobby && lobby->isFetchingState;
    }

    const cards::Slot& Card(size_t index) const { return lobby_->slotStates->machines->at(index); }
    // Chooses the option with this text, as a developer picks it.
    static void Choose(platform::ui::Dropdown& dropdown, const std::string& text) {
        for (size_t index = 0; index < dropdown.options.size(); ++index) {
            if (dropdown.options[index].text == text) {
                dropdown.SetValue(static_cast<int>(index));
                return;
            }
        }
        ADD_FAILURE() << "no option " << text;
    }
    size_t DebugErrors() const {
        size_t count = 0;
        for (const std::string& text : log_.Texts()) {
            count += text.rfind("Debug - ", 0) == 0 && text.find("--dev-mode") != std::string::npos;
        }
        return count;
    }

    cards::SlotMenuController* lobby_ = nullptr;
    DebugMenu* menu_ = nullptr;
};

// Every command, each named with what it runs.
const std::vector<std::pair<const char*, std::function<void(DebugMenu&)>>> kCommands = {
    {"ForceWin",
     [](DebugMenu& menu) {
         menu.ForceWin();
     }},
    {"WinTokens",
     [](DebugMenu& menu) {
         menu.WinTokens();
     }},
    {"WinMoney",
     [](DebugMenu& menu) {
         menu.WinMoney();
     }},
    {"CompleteMachines",
     [](DebugMenu& menu) {
         menu.CompleteMachines();
     }},
    {"DeleteState",
     [](DebugMenu& menu) {
         menu.DeleteState();
     }},
    {"AddTokens",
     [](DebugMenu& menu) {
         menu.AddTokens();
     }},
    {"AddMoney",
     [](DebugMenu& menu) {
         menu.AddMoney();
     }},
};

TEST_F(DebugMenuLoopbackTest, WithoutTheFlagTheGameHasNoDebugMenu) {
    serverDevMode_ = true;
    StartGame();
    SignInAsGuest();
    world_.Step(kFrame);
    EXPECT_EQ(world_.FindObjectOfType<DebugMenu>(true), nullptr);
    EXPECT_EQ(world_.Find("MainCanvas/Screens/SideMenu/DebugMenuEntry"), nullptr);
    ASSERT_NE(world_.Find("MainCanvas/Screens/SideMenu/SettingsEntry"), nullptr);
}

TEST_F(DebugMenuLoopbackTest, EveryCommandIsRefusedByABackendWithoutDevMode) {
    Start(false);
    menu_->OnTokenChanges("500");
    menu_->OnMoneyChanges("2.5");
    const cards::SlotsState before = *lobby_->slotStates;
    const int tokens = values_->tokens().Value();
    const float money = values_->money().Value();
    for (const auto& [name, command] : kCommands) {
        const size_t errors = DebugErrors();
        command(*menu_);
        Settle();
        EXPECT_EQ(DebugErrors(), errors + 1) << name;
        EXPECT_EQ(*lobby_->slotStates, before) << name;
        EXPECT_EQ(lobby_->buttons().size(), 3u) << name;
        EXPECT_EQ(values_->tokens().Value(), tokens) << name;
        EXPECT_EQ(values_->money().Value(), money) << name;
    }
}

TEST_F(DebugMenuLoopbackTest, EveryCommandIsHonouredInDevModeAndTheLobbyShowsWhatWasForced) {
    Start(true);
    const std::string first = Card(0).machineName;
    const std::string second = Card(1).machineName;

    // A jackpot on the chosen card's first spin, of the card's own prize.
    Choose(*menu_->forceWinJackpitMachine, first);
    menu_->winJackpotPopup->SetActive(true);
    menu_->ForceWin();
    Settle();
    EXPECT_EQ(WinTypeOf(Card(0).outcomes.at(0)), static_cast<int>(cards::WinType::jackpot));
    EXPECT_FALSE(menu_->winJackpotPopup->activeSelf());

    // A token win: spin option "3" is the card's third spin, number 2.
    Choose(*menu_->forceWinTokenMachine, second);
    Choose(*menu_->forceWinTokenAmount, "100");
    Choose(*menu_->forceWinTokenSpin, "3");
    menu_->WinTokens();
    Settle();
    EXPECT_EQ(WinTypeOf(Card(1).outcomes.at(2)), static_cast<int>(cards::WinType::tokens));
    EXPECT_FLOAT_EQ(Card(1).outcomes.at(2).amount, 100);

    // A money win is scheduled: spin option "3" is sent as it reads, three spins on from the
    // player's count (none played yet).
    Choose(*menu_->forceWinMoneyMachine, second);
    Choose(*menu_->forceWinMoneyAmount, "1.00");
    Choose(*menu_->forceWinMoneySpin, "3");
    menu_->WinMoney();
    Settle();
    bool scheduled = false;
    for (const cards::Sequence& win : lobby_->slotSequence()) {
        scheduled |= win.spinNumber == 3 && win.amount == 1.0f;
    }
    EXPECT_TRUE(scheduled) << ::testing::PrintToString(log_.Texts());

    // Tokens and money go through the ledger and show in the wallet.
    menu_->OnTokenChanges("500");
    menu_->AddTokens();
    Settle();
    EXPECT_EQ(values_->tokens().Value(), 500);
    menu_->OnMoneyChanges("2.5");
    menu_->AddMoney();
    Settle();
    EXPECT_FLOAT_EQ(values_->money().Value(), 2.5f);
    EXPECT_TRUE(log_.Contains("coins - 500, money - 2.5"));

    // Every card completed: the lobby has none left to show, and the panel none to offer.
    menu_->CompleteMachines();
    Settle();
    for (const cards::Slot& card : *lobby_->slotStates->machines) {
        EXPECT_TRUE(card.isComplete) << card.machineName;
    }
    EXPECT_TRUE(lobby_->buttons().empty());
    EXPECT_TRUE(lobby_->HasPlayedAllCards());
    menu_->SetDropdowns();
    EXPECT_TRUE(menu_->forceWinJackpitMachine->options.empty());
    EXPECT_TRUE(menu_->forceWinTokenMachine->options.empty());

    // The card state deleted: the next fetch deals a fresh day, which the lobby shows.
    menu_->DeleteState();
    Settle();
    ASSERT_TRUE(lobby_->slotStates && lobby_->slotStates->machines);
    EXPECT_EQ(lobby_->slotStates->machines->size(), 3u);
    EXPECT_EQ(lobby_->buttons().size(), 3u);
    EXPECT_FALSE(lobby_->HasPlayedAllCards());
    EXPECT_EQ(DebugErrors(), 0u);
    // Balances are the account's, not the cards': deleting the cards leaves them.
    EXPECT_EQ(values_->tokens().Value(), 500);
}

}  // namespace
}  // namespace devtools
