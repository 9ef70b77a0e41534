/*
 * Runs the splash and main scenes frame by frame with scripted HTTP, device, social network and
 * reachability adapters in place of real ones. The fixture registers the scenes and loads the
 * splash; each test then calls RunUntilMain, sets up the state it needs and steps the world before
 * it looks at the object tree. Readiness lives in static flags that outlast a test, so the fixture
 * clears them before and after. Backend behaviour is driven by answers scripted on the HTTP
 * client, or skipped by setting the flags by hand. What the player sees is read back through
 * object paths, active flags and label texts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/FacebookController.h"
#include "app/GameServices.h"
#include "app/loading/LoadingController.h"
#include "app/values/ValueAssets.h"
#include "backend/AWS.h"
#include "backend/GameSettings.h"
#include "backend/GameStatusChecker.h"
#include "cards/SlotMenuController.h"
#include "devtools/ButtonTaps.h"
#include "devtools/ScriptedPresses.h"
#include "platform/cloud/LambdaInvokeClient.h"
#include "platform/cloud/ScriptedIdentityPool.h"
#include "platform/device/ScriptedDeviceServices.h"
#include "platform/engine/StateMachine.h"
#include "platform/engine/World.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/ScriptedHttpClient.h"
#include "platform/net/ScriptedNetworkReachability.h"
#include "platform/social/ScriptedSocialNetwork.h"
#include "platform/storage/MemoryPreferenceStore.h"
#include "platform/storage/TemporaryFolder.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/Text.h"
#include "promotions/Onboarding.h"
#include "scenes/SceneCatalog.h"
#include "scenes/ScreenLayoutRules.h"
#include "scenes/SplashScene.h"

namespace scenes {
namespace {

// One simulated frame in seconds, so frame counts convert directly to time: 30 frames are half a
// second.
constexpr double kFrame = 1.0 / 60;

// Writes the static flags directly and raises no event. A test that needs the sign-in listeners to
// react must also raise FacebookController::OnInitComplete.
void SetReadiness(bool signedIn, bool othersReady, bool gameUp) {
    account::FacebookController::IsInitComplete = signedIn;
    backend::AWS::userInitChecksComplete = othersReady;
    backend::GameSettings::Done = othersReady;
    cards::SlotMenuController::userInfoIsDone = othersReady;
    backend::GameStatusChecker::gameUp = gameUp;
}

// The game's own scenes over scripted adapters, from the splash on.
class ScenesTest : public ::testing::Test {
  protected:
    ScenesTest() {
        SetReadiness(false, false, false);
        auto paths = platform::AppPaths::Create(folder.Path(), folder.Path());
        // The raw pointer is taken before the client is moved into the services, which own it from
        // then on. It lets tests script answers and count requests for as long as the services
        // live.
        auto scripted = std::make_unique<platform::net::ScriptedHttpClient>(world.mainThreadQueue());
        http = scripted.get();
        services = std::make_unique<app::GameServices>(app::GameServices::Parts{
            .paths = std::move(paths).value(),
            .preferences = std::make_unique<platform::MemoryPreferenceStore>(),
            .http = std::move(scripted),
            .reachability = std::make_unique<platform::net::ScriptedNetworkReachability>(),
            .device = std::make_unique<platform::device::ScriptedDeviceServices>(),
            .addresses = app::BackendAddresses::FromBase("http://127.0.0.1:9"),
            .appVersion = "2.0.1",
            .headless = true,
            .social = std::make_unique<platform::social::ScriptedSocialNetwork>(world.mainThreadQueue()),
            // Its screens are checked with the others.
            .devMenu = true,
        });
        // Every backend call is signed with the pool's keys first.
        http->Answer("http://127.0.0.1:9/", platform::cloud::testing::StandingIdentityPoolAnswer());
        values = std::make_unique<app::ValueAssets>(services->preferences());
        RegisterScenes(world, *services, *values, nullptr);
        // Loading comes last because the scenes were registered with references to the services
        // and the values, and both must exist by then.
        world.LoadSceneNow(kSplashScene);
    }
    ~ScenesTest() override {
        // Members are destroyed in reverse order, so the values and services would go before the
        // world. Shutting the world down here happens while both still exist.
        world.Shutdown();
        SetReadiness(false, false, false);
        // SetReadiness does not cover this static, so it is cleared separately to keep a finished
        // load from leaking into the next test.
        app::LoadingController::gameReady = false;
    }

    // Seconds until the main scene is active, or -1.
    double RunUntilMain() {
        // Gives up after 600 frames, which is 10 simulated seconds. Counting starts at 1, so a
        // successful result is above zero and callers can tell it from -1 with ASSERT_GT(..., 0).
        for (int frame = 1; frame <= 600; ++frame) {
            world.Step(kFrame);
            if (world.activeSceneName() == kMainScene) {
                return frame * kFrame;
            }
        }
        return -1;
    }
    platform::GameObject& Get(const char* path) {
        platform::GameObject* found = world.Find(path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    std::string TextOf(const char* path) { return Get(path).GetComponent<platform::ui::Text>()->text; }
    platform::device::ScriptedDeviceServices& device() {
        // The cast holds because the constructor put a ScriptedDeviceServices into the parts.
        return static_cast<platform::device::ScriptedDeviceServices&>(services->device());
    }
    static std::string FunctionUrl(const char* name) {
        // Uses the same base address as the services, so that scripted answers and request counts
        // match the URLs the backend client really calls.
        return platform::cloud::LambdaInvokeClient::InvocationUrl("http://127.0.0.1:9", name, "");
    }

    // Declared first and so destroyed last, after the services that were given its path.
    platform::storage_test::TemporaryFolder folder;
    platform::World world;
    // Not owned; it points into the services.
    platform::net::ScriptedHttpClient* http = nullptr;
    std::unique_ptr<app::GameServices> services;
    std::unique_ptr<app::ValueAssets> values;
};

TEST_F(ScenesTest, SplashGivesWayToTheLoadingScreenOnceTheLogoHasPlayed) {
    const double arrived = RunUntilMain();
    EXPECT_GE(arrived, kLogoAnimationSeconds);
    // The tolerance of 0.1 seconds is six frames, room for the scene change after the logo ends.
    EXPECT_LE(arrived, kLogoAnimationSeconds + 0.1);
    world.Step(kFrame);

    EXPECT_TRUE(Get("MainCanvas/LoadingScreen").activeSelf());
    EXPECT_EQ(TextOf("MainCanvas/LoadingScreen/ProgressText"), "0%");
    EXPECT_EQ(TextOf("MainCanvas/LoadingScreen/DoingText"), "Setting up...");
    // The menu is already the current state beneath the loading screen, so uncovering it later
    // needs no state change. The pop-up machine, in contrast, starts with no state at all.
    EXPECT_EQ(Get("MainCanvas/Screens").GetComponent<platform::StateMachine>()->currentState(),
              &Get("MainCanvas/Screens/Menu"));
    EXPECT_EQ(Get("MainCanvas/Popups").GetComponent<platform::StateMachine>()->currentState(), nullptr);
    // The status check and the clock were given the addresses and the version of this run.
    EXPECT_GE(http->CountRequestsTo("http://127.0.0.1:9/config/config2.0.1.json"), 1u);
    EXPECT_EQ(http->CountRequestsTo("http://127.0.0.1:9/live/time"), 1u);

    // These pop-ups have to exist as states from the start, yet stay hidden until one is entered.
    for (const char* screen : {"ServersDown", "UpdateRequired", "Offline"}) {
        SCOPED_TRACE(screen);
        platform::GameObject* state = Get("MainCanvas/Popups").FindChild(screen);
        ASSERT_NE(state, nullptr);
        EXPECT_NE(state->GetComponent<platform::State>(), nullptr);
        EXPECT_FALSE(state->activeSelf());
    }
}

TEST_F(ScenesTest, ReadyGameUncoversTheMenu) {
    ASSERT_GT(RunUntilMain(), 0);
    // The lobby wakes with the menu in the scene's first frame and starts without the user info.
    world.Step(kFrame);
    EXPECT_FALSE(cards::SlotMenuController::userInfoIsDone);
    int ready = 0;
    platform::Connection counting = app::LoadingController::OnGameReady.Connect([&] { ++ready; });
    // The flags go up before the event is raised, so listeners that read them during the event
    // find the game ready.
    SetReadiness(true, true, true);
    account::FacebookController::OnInitComplete.Raise();
    world.RunFrames(30, kFrame);
    // Half a second of frames follows the event, so a gate that announced readiness again on a
    // later frame would push the count past one.
    EXPECT_EQ(ready, 1);
    EXPECT_FALSE(Get("MainCanvas/LoadingScreen").activeSelf());
    EXPECT_TRUE(Get("MainCanvas/Screens/Menu").activeInHierarchy());
}

TEST_F(ScenesTest, StalledLoadingOffersARestartThatRebuildsTheScene) {
    ASSERT_GT(RunUntilMain(), 0);
    world.Step(kFrame);
    // Everything is ready except the game-up flag, so that flag alone holds the loading back.
    SetReadiness(true, true, false);
    // This reference tracks the controller of the first scene. It tests false once that object is
    // destroyed, which proves the restart rebuilt the scene; the scene's name is the same before
    // and after.
    platform::Ref<app::LoadingController> gate = world.FindObjectOfType<app::LoadingController>();
    // 61 * 60 = 3660 frames, or 61 simulated seconds, after which the not-loading pop-up must be
    // showing.
    world.RunFrames(61 * 60, kFrame);
    ASSERT_TRUE(Get("MainCanvas/Popups/NotLoading").activeInHierarchy());
    EXPECT_TRUE(Get("MainCanvas/LoadingScreen").activeSelf());

    // The tap goes through hit testing: the not-loading screen must lie over the loading screen and
    // the busy overlay.
    platform::GameObject* clicked =
        platform::ui::EventSystem::Of(world).Press(Get("MainCanvas/Popups/NotLoading/RestartButton"));
    ASSERT_NE(clicked, nullptr);
    EXPECT_EQ(clicked->name(), "RestartButton");
    world.Step(kFrame);
    EXPECT_FALSE(gate);
    EXPECT_TRUE(world.FindObjectOfType<app::LoadingController>());
    EXPECT_EQ(world.activeSceneName(), kMainScene);
}

TEST_F(ScenesTest, ScriptedPressesOfTheGuestButtonsSignInAsAGuest) {
    http->Answer("http://127.0.0.1:9/config/config2.0.1.json",
                 platform::net::HttpResponse::WithStatus(200, R"({"isLive":"1","mustUpdate":"0"})"));
    // Added while the splash is still up, before any of these buttons exist. The order is the one
    // a guest meets: age toggle, consent, guest login, then the confirmation of the guest warning.
    world.AddSystem<devtools::ScriptedPresses>(
        world, std::vector<std::string>{"MainCanvas/GDPRPopup/Dialog/AgeToggle",
                                        "MainCanvas/GDPRPopup/Dialog/AllowButton",
                                        "MainCanvas/Prompts/FBLoginPrompt/GuestLoginBtn",
                                        "MainCanvas/Prompts/GuestWarningPrompt/Dialog/GuestLogin"});
    ASSERT_GT(RunUntilMain(), 0);
    world.RunFrames(30, kFrame);

    EXPECT_TRUE(account::FacebookController::IsInitComplete);
    EXPECT_EQ(services->preferences().GetInt("GuestLogin"), 1);
    EXPECT_EQ(values->userId().Value(), services->device().DeviceUniqueIdentifier());
    EXPECT_EQ(Get("MainCanvas/Prompts").childCount(), 1u);  // the upgrade's loading screen alone
    EXPECT_TRUE(Get("MainCanvas/LoadingScreen").activeSelf());
    EXPECT_EQ(TextOf("MainCanvas/LoadingScreen/DoingText"), "Connecting to server");
}

TEST_F(ScenesTest, FailedSettingsKeepTheGateOnCheckingSettings) {
    ASSERT_GT(RunUntilMain(), 0);
    // The backend client listens for sign-in from its Start on.
    world.Step(kFrame);
    http->Answer(FunctionUrl("Korvane_InitCheck"),
                 platform::net::HttpResponse::WithStatus(200, R"({"country":"GB","DBID":"db-1"})"));
    // The failure is in the body, not in the HTTP status: a 200 answer with an errorMessage must
    // still leave GameSettings::Done false.
    http->Answer(FunctionUrl("Korvane-GetSettings"),
                 platform::net::HttpResponse::WithStatus(200, R"({"errorMessage":"no settings for you"})"));
    // Only the sign-in flag is set by hand. The init-check and settings flags have to result from
    // the scripted answers, which is why those are in place before the event.
    account::FacebookController::IsInitComplete = true;
    account::FacebookController::OnInitComplete.Raise();
    world.RunFrames(5, kFrame);
    // The init check waits for the device's advertising identifier.
    EXPECT_EQ(http->CountRequestsTo(FunctionUrl("Korvane_InitCheck")), 0u);
    EXPECT_EQ(TextOf("MainCanvas/LoadingScreen/DoingText"), "Connecting to server");

    // Releases the waiting init check; its answer then leads to the settings request, all within
    // the next 30 frames.
    device().AnswerAdvertisingRequests("ad-id-1", true);
    world.RunFrames(30, kFrame);
    EXPECT_TRUE(backend::AWS::userInitChecksComplete);
    // Exactly one request: the refused settings are not asked for again during these frames.
    EXPECT_EQ(http->CountRequestsTo(FunctionUrl("Korvane-GetSettings")), 1u);
    EXPECT_FALSE(backend::GameSettings::Done);
    EXPECT_EQ(TextOf("MainCanvas/LoadingScreen/DoingText"), "Checking Settings");
    EXPECT_EQ(TextOf("MainCanvas/LoadingScreen/ProgressText"), "20%");
}

TEST_F(ScenesTest, HelpScreenClosesWithItsButton) {
    ASSERT_GT(RunUntilMain(), 0);
    world.Step(kFrame);
    ASSERT_TRUE(backend::GameSettings::instance);
    backend::GameSettings::instance->ShowHelp();
    // The close button is the second page's.
    EXPECT_EQ(devtools::ButtonTaps::Find(world, "MainCanvas/HelpScreen(Clone)/CloseButton"), nullptr);
    ASSERT_NE(
        platform::ui::EventSystem::Of(world).Press(Get("MainCanvas/HelpScreen(Clone)/Page1/NextButton")),
        nullptr);
    world.Step(kFrame);
    platform::GameObject* clicked =
        platform::ui::EventSystem::Of(world).Press(Get("MainCanvas/HelpScreen(Clone)/CloseButton"));
    ASSERT_NE(clicked, nullptr);
    EXPECT_EQ(clicked->name(), "CloseButton");
    // The clone is gone only after a further step. Find also returns inactive objects, so the null
    // result below means destroyed, not just hidden.
    world.Step(kFrame);
    EXPECT_EQ(world.Find("MainCanvas/HelpScreen(Clone)"), nullptr);
}

}  // namespace
}  // namespace scenes

namespace scenes {
namespace {

// The screens an autoplay day does not pass through keep to the layout rules too: each is shown on
// its own over the first screens of the main scene, as the game would show it.
TEST_F(ScenesTest, ScreensOffTheDaysPathKeepToTheLayoutRules) {
    ASSERT_GT(RunUntilMain(), 0);
    world.Step(kFrame);
    const platform::ui::LayoutRules rules = ScreenLayoutRules();
    // Shows one screen, steps a frame so its layout is computed, and hides it again so that it
    // doesn't disturb the next check. CheckLayout looks at the whole world, and comparing its
    // description with an empty string prints the faults when the test fails.
    auto check = [&](platform::GameObject& screen) {
        screen.SetActive(true);
        world.Step(kFrame);
        EXPECT_EQ(platform::ui::Describe(platform::ui::CheckLayout(world, rules)), "") << screen.name();
        screen.SetActive(false);
    };
    for (const char* path :
         {"MainCanvas/Popups/NotLoading", "MainCanvas/Popups/ServersDown", "MainCanvas/Popups/UpdateRequired",
          "MainCanvas/Popups/Offline", "MainCanvas/Prompts/SignInLoading", "MainCanvas/BusyOverlay/Panel",
          "MainCanvas/RatingPopups/RatingPopup", "MainCanvas/Screens/DebugMenu",
          "MainCanvas/NotificationsDebug"}) {
        check(Get(path));
    }
    // The debug menu's win panels, over the menu that opens them.
    platform::GameObject& debugMenu = Get("MainCanvas/Screens/DebugMenu");
    // The check above left the debug menu hidden, and a child of an inactive object does not show,
    // so the menu is activated again around its panels.
    debugMenu.SetActive(true);
    for (const char* name : {"JackpotPopup", "MoneyPopup", "TokenPopup"}) {
        check(*debugMenu.FindChild(name));
    }
    debugMenu.SetActive(false);
    // The templates the game shows as pop-ups, in the layer it shows them in.
    for (const char* name : {"LogoutPrompt", "FacebookAccountWarning", "HelpScreen"}) {
        platform::GameObject* made = world.templates().FindChild(name);
        ASSERT_NE(made, nullptr) << name;
        // Checks a copy and leaves the template untouched. The copy stays under Prompts, but
        // hidden once it has been checked.
        platform::GameObject& shown = world.Instantiate(*made, &Get("MainCanvas/Prompts"));
        check(shown);
        // The walkthrough's second page too.
        if (auto* walkthrough = shown.GetComponent<promotions::Onboarding>()) {
            // The page is turned while the screen is hidden; the second check then shows it with
            // the new page.
            walkthrough->Next();
            check(shown);
        }
    }
}

}  // namespace
}  // namespace scenes
