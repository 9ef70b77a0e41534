#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/loading/LoadingController.h"
#include "app/navigation/UiStateMachine.h"
#include "cards/GameplayController.h"
#include "cards/SlotMenuController.h"
#include "platform/engine/World.h"
#include "platform/physics/PhysicsSystem2D.h"
#include "platform/ui/EventSystem.h"
#include "scenes/LoopbackGameTest.h"
#include "server/ServerTestSupport.h"
#include "wallet/CurrencyConroller.h"

namespace scenes {
namespace {

using testing::kFrame;

// A new guest plays today's cards in the main scene, through its buttons, against the development
// backend on a loopback port: every spin's claim must be one the backend accepts (the dealt win type
// and amount, the scheduled money wins), and the wallet must end where the backend's balances are.
class CardPlayLoopbackTest : public testing::LoopbackGameTest {
  protected:
    void SetUp() override {
        // Two short cards with every kind of win.
        ASSERT_NO_FATAL_FAILURE(StartGame(server::testing::TestSettings(
            {{"dailyRefreshAmounts", 2}, {"spinsPerMachine", 6}},
            {{"tokenWinsPerCard", 2}, {"jackpotChance", 0.5}, {"moneyWinsPerCard", 2}})));
        SignInAsGuest();
    }

    // A tap at the object's centre when nothing covers it there; true when it reached the object.
    bool TapIfReachable(const platform::GameObject& target) {
        auto& input = platform::ui::EventSystem::Of(world_);
        if (input.Raycast(target.rectTransform()->worldRect().center()) != &target) {
            return false;
        }
        return input.Press(target) == &target;
    }

    // A tap at the object's centre, through hit testing as a finger's, once nothing covers it there (the
    // loading screen fades out after the game is ready): true when it reached the object.
    bool Press(const platform::GameObject& target) {
        auto& input = platform::ui::EventSystem::Of(world_);
        auto reachable = [&] {
            return input.Raycast(target.rectTransform()->worldRect().center()) == &target;
        };
        if (!StepUntil(reachable, 5)) {
            platform::GameObject* cover = input.Raycast(target.rectTransform()->worldRect().center());
            ADD_FAILURE() << target.name() << " is covered by " << (cover ? cover->name() : "nothing");
            return false;
        }
        return input.Press(target) == &target;
    }

    platform::physics::PhysicsSystem2D& physics_ = world_.AddSystem<platform::physics::PhysicsSystem2D>();
};

TEST_F(CardPlayLoopbackTest, ANewGuestPlaysEveryCardOfTheDay) {
    // The first card state has no currency: the player picks the first one and confirms.
    wallet::CurrencyConroller* chooser = wallet::CurrencyConroller::instance.get();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(StepUntil([&] { return chooser->currencyPopup->IsCurrent(); }))
        << ::testing::PrintToString(log_.Texts());
    world_.Step(kFrame);  // the choice buttons are laid out
    ASSERT_TRUE(Press(*chooser->currencyChoiceButtons[0]));
    world_.Step(kFrame);
    ASSERT_TRUE(Press(chooser->continueBtn->gameObject()));
    cards::SlotMenuController* lobby = cards::SlotMenuController::instance.get();
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(StepUntil([&] { return app::LoadingController::gameReady && !lobby->buttons().empty(); }))
        << ::testing::PrintToString(log_.Texts());

    auto* play = world_.FindObjectOfType<cards::GameplayController>(true);
    ASSERT_NE(play, nullptr);
    auto* machine = world_.FindObjectOfType<app::UiStateMachine>();
    std::vector<std::string> names;
    for (const auto& entry : lobby->buttons()) {
        names.push_back(entry.first->MachineName);
    }
    ASSERT_EQ(names.size(), 2U);
    int spins = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        platform::GameObject* button = nullptr;
        for (const auto& [definition, object] : lobby->buttons()) {
            if (definition->MachineName == name) {
                button = object.get();
            }
        }
        ASSERT_NE(button, nullptr);
        world_.Step(kFrame);  // the pages are laid out
        ASSERT_TRUE(Press(*button));
        ASSERT_TRUE(StepUntil([&] { return machine->currentState() == &play->gameObject(); }));
        // Close the help when it shows, spin whenever the button takes a tap, bank whenever the pop-up
        // asks, until the card is left.
        const bool left = StepUntil(
            [&] {
                for (const char* path : {"MainCanvas/HelpScreen(Clone)/Page1/NextButton",
                                         "MainCanvas/HelpScreen(Clone)/CloseButton"}) {
                    if (platform::GameObject* help = world_.Find(path); help && help->activeInHierarchy()) {
                        TapIfReachable(*help);
                    }
                }
                if (play->spinBtn->IsActiveAndInteractable() && TapIfReachable(play->spinBtn->gameObject())) {
                    ++spins;
                }
                if (play->BankButton->activeInHierarchy()) {
                    TapIfReachable(*play->BankButton);
                }
                return machine->currentState() == machine->_menuScreen.get() &&
                       !play->gameObject().activeSelf();
            },
            60);
        ASSERT_TRUE(left) << ::testing::PrintToString(log_.Texts());
    }
    EXPECT_GT(spins, 2);
    EXPECT_FALSE(log_.Contains("spin claim failed")) << ::testing::PrintToString(log_.Texts());
    ASSERT_TRUE(play->_mostRecentWallet);
    // The last coin flight has announced its balances.
    world_.RunFrames(60, kFrame);
    EXPECT_EQ(values_->tokens().Value(), play->_mostRecentWallet->coins);
    EXPECT_FLOAT_EQ(values_->money().Value(), play->_mostRecentWallet->money);

    // A fresh card state carries the backend's balances: the wallet already shows them.
    const int tokens = values_->tokens().Value();
    const float money = values_->money().Value();
    lobby->FetchCardState(false);
    ASSERT_TRUE(StepUntil([&] { return !lobby->isFetchingState; }));
    EXPECT_EQ(values_->tokens().Value(), tokens);
    EXPECT_FLOAT_EQ(values_->money().Value(), money);
    EXPECT_TRUE(lobby->HasPlayedAllCards());
    EXPECT_GT(tokens + money, 0) << "six spins a card with two token wins each";
}

}  // namespace
}  // namespace scenes
