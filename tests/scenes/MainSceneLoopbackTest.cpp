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
#include "app/values/ValueAssets.h"
#include "backend/AWS.h"
#include "backend/GameSettings.h"
#include "backend/GameStatusChecker.h"
#include "cards/CardDefinitions.h"
#include "cards/SlotMenuController.h"
#include "devtools/ScriptedPresses.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/storage/AppPaths.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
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
    cards::SlotMenuController::userInfoIsDone = false;
    wallet::CurrencyConroller::currency.reset();
}

// Steps frames as the game would until `done` holds; a watchdog turns an answer that never comes into
// a failure rather than a hang.
bool StepUntil(platform::World& world, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        world.Step(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The main scene with the real adapters against the development backend on a loopback port.
class MainSceneLoopbackTest : public ::testing::Test {
  protected:
    MainSceneLoopbackTest() { ResetStatics(); }
    ~MainSceneLoopbackTest() override {
        world_.Shutdown();
        ResetStatics();
    }

    void SetUp() override {
        auto started = server::DevServer::Start(server::testing::TestServerOptions(folder_, clock_));
        ASSERT_TRUE(started.ok()) << started.error().message;
        server_ = std::move(started).value();
        auto paths = platform::AppPaths::Create(folder_.path() / "client", folder_.path() / "client");
        ASSERT_TRUE(paths.ok()) << paths.error().message;
        auto services = app::GameServices::Create(
            *paths, {.addresses = app::BackendAddresses::FromBase(server_->BaseUrl()), .headless = true},
            world_.mainThreadQueue());
        ASSERT_TRUE(services.ok()) << services.error().message;
        services_ = std::move(services).value();
        values_ = std::make_unique<app::ValueAssets>(services_->preferences());
        // The cards the game ships, which the development backend deals from too.
        auto shipped = platform::AppPaths::Create(folder_.path() / "client");
        ASSERT_TRUE(shipped.ok()) << shipped.error().message;
        auto definitions = cards::CardDefinitions::Load(*shipped);
        ASSERT_TRUE(definitions.ok()) << definitions.error().message;
        RegisterScenes(world_, *services_, *values_,
                       std::make_shared<cards::CardDefinitions>(std::move(definitions).value()));
    }

    std::string DoingText() {
        platform::GameObject* text = world_.Find("MainCanvas/LoadingScreen/DoingText");
        return text ? text->GetComponent<platform::ui::Text>()->text : "(no status text)";
    }

    server::testing::TemporaryFolder folder_;
    server::testing::ManualClock clock_;
    std::unique_ptr<server::DevServer> server_;
    platform::World world_;
    std::unique_ptr<app::GameServices> services_;
    std::unique_ptr<app::ValueAssets> values_;
    platform::log::Capture log_;
};

// A new player presses the guest buttons of the sign-in prompt, as the scripted input does.
TEST_F(MainSceneLoopbackTest, GuestPassesTheInitCheckAndTheSettings) {
    world_.AddSystem<devtools::ScriptedPresses>(
        world_, std::vector<std::string>{"MainCanvas/Prompts/FBLoginPrompt/GuestLoginBtn",
                                         "MainCanvas/Prompts/GuestWarningPrompt/Dialog/GuestLogin"});
    world_.LoadSceneNow(kMainScene);
    backend::AWS* aws = backend::AWS::Instance;
    ASSERT_NE(aws, nullptr);

    ASSERT_TRUE(StepUntil(world_, [&] { return backend::GameSettings::Done && !aws->_country.empty(); }))
        << ::testing::PrintToString(log_.Texts());
    EXPECT_TRUE(account::FacebookController::IsInitComplete);
    EXPECT_TRUE(account::FacebookController::UsedGuestLogin());
    EXPECT_EQ(values_->userId().Value(), services_->device().DeviceUniqueIdentifier());
    EXPECT_TRUE(backend::AWS::userInitChecksComplete);
    EXPECT_FALSE(aws->_dbid.empty());
    // The backend's init check knows no country; the geolocation endpoint does.
    EXPECT_EQ(aws->_country, "GB");
    ASSERT_TRUE(backend::GameSettings::gameSettings);
    EXPECT_FALSE(backend::GameSettings::gameSettings->currencies.empty());
    EXPECT_TRUE(backend::GameSettings::gameSettings->awsEventSettings);
    world_.Step(kFrame);
    EXPECT_EQ(DoingText(), "Loading Whirl-Round");
}

TEST_F(MainSceneLoopbackTest, ANewGuestChoosesACurrencyAndGetsTodaysCards) {
    world_.AddSystem<devtools::ScriptedPresses>(
        world_, std::vector<std::string>{"MainCanvas/Prompts/FBLoginPrompt/GuestLoginBtn",
                                         "MainCanvas/Prompts/GuestWarningPrompt/Dialog/GuestLogin"});
    world_.LoadSceneNow(kMainScene);

    // A new player has no currency: the choice comes up over the loading screen.
    auto* chooser = wallet::CurrencyConroller::instance.get();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(StepUntil(world_, [&] { return chooser->currencyPopup->IsCurrent(); }))
        << ::testing::PrintToString(log_.Texts());
    EXPECT_FALSE(cards::SlotMenuController::userInfoIsDone);
    ASSERT_FALSE(chooser->currencyChoiceButtons.empty());
    const std::string first = chooser->currencyChoiceButtons[0]->name();
    world_.Step(kFrame);  // the choice buttons are laid out

    // Taps through hit testing, as a player's.
    auto& input = platform::ui::EventSystem::Of(world_);
    ASSERT_NE(input.Press(*chooser->currencyChoiceButtons[0]), nullptr);
    world_.Step(kFrame);
    platform::GameObject* tapped = input.Press(chooser->continueBtn->gameObject());
    ASSERT_NE(tapped, nullptr);
    EXPECT_EQ(tapped->name(), "ContinueButton");

    ASSERT_TRUE(StepUntil(world_, [] { return cards::SlotMenuController::userInfoIsDone; }))
        << ::testing::PrintToString(log_.Texts());
    ASSERT_TRUE(wallet::CurrencyConroller::currency);
    EXPECT_EQ(wallet::CurrencyConroller::currency->name, first);
    EXPECT_FALSE(chooser->currencyPopup->gameObject().activeSelf());

    // Today's cards, every one with a button: the backend deals only cards the game knows.
    cards::SlotMenuController* lobby = cards::SlotMenuController::instance.get();
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(lobby->slotStates && lobby->slotStates->machines);
    EXPECT_FALSE(lobby->slotStates->machines->empty());
    EXPECT_EQ(lobby->buttons().size(), lobby->slotStates->machines->size());
    EXPECT_FALSE(log_.Contains("no built-in card named"));
    EXPECT_GT(lobby->nextRefreshTime, platform::text::DateTime::UtcNow());
    EXPECT_LT(lobby->nextRefreshTime - platform::text::DateTime::UtcNow(),
              platform::text::TimeSpan::FromDays(1));
}

}  // namespace
}  // namespace scenes
