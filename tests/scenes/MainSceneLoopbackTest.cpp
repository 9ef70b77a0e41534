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
#include "devtools/ScriptedPresses.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/storage/AppPaths.h"
#include "platform/ui/Text.h"
#include "scenes/SceneCatalog.h"
#include "server/DevServer.h"
#include "server/ServerTestSupport.h"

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
        RegisterScenes(world_, *services_, *values_);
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

}  // namespace
}  // namespace scenes
