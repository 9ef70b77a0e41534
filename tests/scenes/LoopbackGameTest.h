#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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
#include "platform/storage/AppPaths.h"
#include "promotions/BingoChestController.h"
#include "scenes/SceneCatalog.h"
#include "server/ServerTestSupport.h"
#include "server/http/DevServer.h"
#include "wallet/CurrencyConroller.h"

namespace scenes::testing {

constexpr double kFrame = 1.0 / 60;

// The statics the main scene's components share, as a fresh start of the game has them.
inline void ResetStatics() {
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
    promotions::BingoChestController::PromoInfo.reset();
    promotions::BingoChestController::mostRecentChestState.reset();
}

// The game's scenes with the real adapters against the development backend on a loopback port.
class LoopbackGameTest : public ::testing::Test {
  protected:
    LoopbackGameTest() { ResetStatics(); }
    ~LoopbackGameTest() override {
        world_.Shutdown();
        ResetStatics();
    }

    // Starts the backend with `settings` and registers the scenes with the cards the game ships, which
    // the backend deals from too.
    // `configuration`, when given, is the remote configuration the backend serves.
    void StartGame(const nlohmann::json& settings = server::testing::TestSettings(),
                   const std::string& configuration = {}) {
        server::ServerOptions options = server::testing::TestServerOptions(folder_, clock_, settings);
        options.devMode = serverDevMode_;
        // The game signs every call, as it does against a real backend.
        options.allowUnsigned = false;
        if (!configuration.empty()) {
            std::filesystem::create_directories(options.configFolder);
            std::ofstream(options.configFolder / ("config" + std::string(TARROWIN_APP_VERSION) + ".json"))
                << configuration;
        }
        auto started = server::DevServer::Start(options);
        ASSERT_TRUE(started.ok()) << started.error().message;
        server_ = std::move(started).value();
        auto paths = platform::AppPaths::Create(folder_.path() / "client");
        ASSERT_TRUE(paths.ok()) << paths.error().message;
        auto services =
            app::GameServices::Create(*paths,
                                      {.addresses = app::BackendAddresses::FromBase(ClientBackendUrl()),
                                       .headless = true,
                                       .devMenu = devMenu_,
                                       .adNetwork = adNetwork_,
                                       // The ad network waits in game time, as a headless run's does.
                                       .adClock =
                                           [this] {
                                               return world_.time().realtimeAsDouble();
                                           }},
                                      world_.mainThreadQueue());
        ASSERT_TRUE(services.ok()) << services.error().message;
        services_ = std::move(services).value();
        values_ = std::make_unique<app::ValueAssets>(services_->preferences());
        auto definitions = cards::CardDefinitions::Load(*paths);
        ASSERT_TRUE(definitions.ok()) << definitions.error().message;
        RegisterScenes(world_, *services_, *values_,
                       std::make_shared<cards::CardDefinitions>(std::move(definitions).value()));
    }

    // Where the game's client finds the backend started by StartGame; a test may put something between.
    virtual std::string ClientBackendUrl() { return server_->BaseUrl(); }

    // A new player presses the guest buttons of the sign-in prompt, as the scripted input does, in the
    // main scene.
    void SignInAsGuest() {
        world_.AddSystem<devtools::ScriptedPresses>(
            world_, std::vector<std::string>{"MainCanvas/GDPRPopup/Dialog/AgeToggle",
                                             "MainCanvas/GDPRPopup/Dialog/AllowButton",
                                             "MainCanvas/Prompts/FBLoginPrompt/GuestLoginBtn",
                                             "MainCanvas/Prompts/GuestWarningPrompt/Dialog/GuestLogin"});
        world_.LoadSceneNow(kMainScene);
    }

    // Steps frames as the game would until `done` holds; false when the watchdog runs out.
    bool StepUntil(const std::function<bool()>& done, double seconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            // Paced as the headless game paces itself: while an answer is on its way a frame lasts its
            // length in wall time, or until the answer arrives, so a slow answer cannot be overtaken by
            // the next step of the game.
            const bool waiting = services_->http().RequestsInFlight() > 0;
            const auto frameEnd = std::chrono::steady_clock::now() + std::chrono::microseconds(16667);
            world_.Step(kFrame);
            if (waiting) {
                world_.mainThreadQueue().WaitForNextPost(frameEnd);
            }
        }
        return true;
    }

    server::testing::TemporaryFolder folder_;
    server::testing::ManualClock clock_;
    std::unique_ptr<server::DevServer> server_;
    platform::World world_;
    std::unique_ptr<app::GameServices> services_;
    std::unique_ptr<app::ValueAssets> values_;
    // The local ad network's behaviour; set before StartGame.
    platform::ads::LocalAdNetworkSettings adNetwork_{};
    // The backend serves the developer functions, and the game has its debug menu; set before StartGame.
    bool serverDevMode_ = false;
    bool devMenu_ = false;
    platform::log::Capture log_;
};

}  // namespace scenes::testing
