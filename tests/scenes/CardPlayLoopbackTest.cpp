#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "account/FacebookController.h"
#include "app/BackendAddresses.h"
#include "app/GameServices.h"
#include "app/loading/LoadingController.h"
#include "app/navigation/UiStateMachine.h"
#include "app/values/ValueAssets.h"
#include "backend/AWS.h"
#include "backend/GameSettings.h"
#include "backend/GameStatusChecker.h"
#include "cards/CardDefinitions.h"
#include "cards/GameplayController.h"
#include "cards/SlotMenuController.h"
#include "devtools/ScriptedPresses.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsSystem2D.h"
#include "platform/storage/AppPaths.h"
#include "platform/ui/EventSystem.h"
#include "scenes/SceneCatalog.h"
#include "server/DevServer.h"
#include "server/ServerTestSupport.h"
#include "wallet/CurrencyConroller.h"

namespace scenes {
namespace {

constexpr double kFrame = 1.0 / 60;

void ResetStatics() {
    account::FacebookController::IsInitComplete = false;
    backend::AWS::userInitChecksComplete = false;
    backend::GameSettings::Done = false;
    backend::GameSettings::gameSettings.reset();
    backend::GameStatusChecker::gameUp = false;
    backend::GameStatusChecker::AwsQualifier.clear();
    backend::GameStatusChecker::UseAdTriggers = false;
    cards::SlotMenuController::userInfoIsDone = false;
    cards::GameplayController::currentMachine = nullptr;
    app::UiStateMachine::isAnimating = false;
    app::LoadingController::gameReady = false;
    wallet::CurrencyConroller::currency.reset();
    wallet::CurrencyConroller::curencyImage.reset();
    wallet::CurrencyConroller::CurrencySelected.reset();
}

// A new guest plays today's cards in the main scene, through its buttons, against the development
// backend on a loopback port: every spin's claim must be one the backend accepts (the dealt win type
// and amount, the scheduled money wins), and the wallet must end where the backend's balances are.
class CardPlayLoopbackTest : public ::testing::Test {
  protected:
    CardPlayLoopbackTest() { ResetStatics(); }
    ~CardPlayLoopbackTest() override {
        world_.Shutdown();
        ResetStatics();
    }

    void SetUp() override {
        // Two short cards with every kind of win.
        const auto settings = server::testing::TestSettings(
            {{"dailyRefreshAmounts", 2}, {"spinsPerMachine", 6}},
            {{"tokenWinsPerCard", 2}, {"jackpotChance", 0.5}, {"moneyWinsPerCard", 2}});
        auto started =
            server::DevServer::Start(server::testing::TestServerOptions(folder_, clock_, settings));
        ASSERT_TRUE(started.ok()) << started.error().message;
        server_ = std::move(started).value();
        auto paths = platform::AppPaths::Create(folder_.path() / "client");
        ASSERT_TRUE(paths.ok()) << paths.error().message;
        auto services = app::GameServices::Create(
            *paths, {.addresses = app::BackendAddresses::FromBase(server_->BaseUrl()), .headless = true},
            world_.mainThreadQueue());
        ASSERT_TRUE(services.ok()) << services.error().message;
        services_ = std::move(services).value();
        values_ = std::make_unique<app::ValueAssets>(services_->preferences());
        auto definitions = cards::CardDefinitions::Load(*paths);
        ASSERT_TRUE(definitions.ok()) << definitions.error().message;
        RegisterScenes(world_, *services_, *values_,
                       std::make_shared<cards::CardDefinitions>(std::move(definitions).value()));
        // The player signs in as a guest through the prompt's buttons.
        world_.AddSystem<devtools::ScriptedPresses>(
            world_, std::vector<std::string>{"MainCanvas/Prompts/FBLoginPrompt/GuestLoginBtn",
                                             "MainCanvas/Prompts/GuestWarningPrompt/Dialog/GuestLogin"});
        world_.LoadSceneNow(kMainScene);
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

    // Steps frames as the game would until `done` holds; false when the watchdog runs out.
    bool StepUntil(const std::function<bool()>& done, double seconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            // Paced as the headless game paces itself: while an answer is on its way a frame lasts its
            // length in wall time, so a slow answer cannot be overtaken by the next spin.
            const bool waiting = services_->http().RequestsInFlight() > 0;
            const auto frameEnd = std::chrono::steady_clock::now() + std::chrono::duration<double>(kFrame);
            world_.Step(kFrame);
            if (waiting) {
                std::this_thread::sleep_until(frameEnd);
            }
        }
        return true;
    }

    server::testing::TemporaryFolder folder_;
    server::testing::ManualClock clock_;
    std::unique_ptr<server::DevServer> server_;
    platform::World world_;
    platform::physics::PhysicsSystem2D& physics_ = world_.AddSystem<platform::physics::PhysicsSystem2D>();
    std::unique_ptr<app::GameServices> services_;
    std::unique_ptr<app::ValueAssets> values_;
    platform::log::Capture log_;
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
                if (platform::GameObject* help = world_.Find("MainCanvas/HelpScreen(Clone)/CloseButton")) {
                    TapIfReachable(*help);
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
