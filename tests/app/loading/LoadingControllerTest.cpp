/*
 * Drives the LoadingController through simulated frames and checks the bar, the texts, the ready
 * signal and the stall popup. GateScene builds a small world around the controller. Tests then set
 * the static readiness flags, raise the matching events and step time. Flags and events are
 * separate inputs: the flags decide which step is shown and when loading ends, while the sign-in
 * event shows the screen and resets the bar. Because the flags are process-wide, they are cleared
 * around each scene.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "account/FacebookController.h"
#include "app/loading/LoadingController.h"
#include "backend/AWS.h"
#include "backend/GameSettings.h"
#include "backend/GameStatusChecker.h"
#include "cards/SlotMenuController.h"
#include "platform/engine/StateMachine.h"
#include "platform/engine/World.h"
#include "platform/storage/MemoryPreferenceStore.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace app {
namespace {

constexpr double kFrame = 1.0 / 60;

// The five readiness flags, in the order the gate looks at them.
struct Flags {
    bool signedIn = false;
    bool initChecks = false;
    bool settings = false;
    bool userInfo = false;
    bool gameUp = false;
};

// Writes all five flags, so any left out of the initializer become false. No event is raised; a
// test that needs one raises it itself.
void SetFlags(const Flags& flags) {
    account::FacebookController::IsInitComplete = flags.signedIn;
    backend::AWS::userInitChecksComplete = flags.initChecks;
    backend::GameSettings::Done = flags.settings;
    cards::SlotMenuController::userInfoIsDone = flags.userInfo;
    backend::GameStatusChecker::gameUp = flags.gameUp;
}

// A main scene cut down to the gate, its screens and the analytics recorder. The statics it reads
// belong to the process, so every scene starts and ends with them cleared.
struct GateScene {
    // The gate is wired to its screen, bar, texts and popup state before any frame runs. The
    // counters are connected last, when the flags are already clear.
    GateScene() {
        SetFlags({});
        LoadingController::gameReady = false;

        platform::GameObject& recorder = world.CreateObject("Backend");
        auto& aws = recorder.AddComponent<backend::AWS>();
        // The store is a member declared before world, so it is destroyed after the world and this
        // pointer stays valid for the component's whole life.
        aws.preferences = &preferences;

        // The bar and both texts are children of this object, so hiding the screen hides them
        // together.
        screen = world.CreateObject("LoadingScreen");
        progress = world.CreateObject("Bar", screen.get()).AddComponent<platform::ui::Slider>();
        progress->SetRange(0, 100);
        percent = world.CreateObject("Percent", screen.get()).AddComponent<platform::ui::Text>();
        doing = world.CreateObject("Doing", screen.get()).AddComponent<platform::ui::Text>();

        platform::GameObject& popups = world.CreateObject("Popups");
        popups.AddComponent<platform::StateMachine>();
        platform::GameObject& notLoadingScreen = world.CreateObject("NotLoading", &popups);
        // The popup starts hidden below its state machine; tests ask whether its state is current
        // to learn if the stall guard has fired.
        notLoadingScreen.SetActive(false);
        notLoading = notLoadingScreen.AddComponent<platform::State>();

        gate = world.CreateObject("Gate").AddComponent<LoadingController>();
        gate->loadingScreen = screen;
        gate->progress = progress;
        gate->progressText = percent;
        gate->doingText = doing;
        gate->notLoading = notLoading;

        ready = LoadingController::OnGameReady.Connect([this] { ++readyCount; });
        events = backend::AWS::OnEventData.Connect([this](const backend::EventData& event) {
            recorded.push_back(event.location + "/" + event.eventDescription);
        });
    }
    ~GateScene() {
        SetFlags({});
        LoadingController::gameReady = false;
    }
    // The connected handlers capture this, so a copied scene would have its signals counted in the
    // original.
    GateScene(const GateScene&) = delete;
    GateScene& operator=(const GateScene&) = delete;

    // Adding 0.5 rounds to the nearest whole frame: 0.1 s is 6 frames and 0.15 s is 9, even if the
    // division lands slightly below the integer.
    void Frames(double seconds) { world.RunFrames(static_cast<int>(seconds / kFrame + 0.5), kFrame); }
    // Takes a point on the world's clock, not a duration, and runs no frame if that point has
    // passed. It can overshoot by up to one frame, so callers leave a margin.
    void FramesUntil(double realSeconds) {
        while (world.time().realtimeAsDouble() < realSeconds) {
            world.Step(kFrame);
        }
    }
    size_t Recorded(const std::string& entry) const {
        return static_cast<size_t>(std::count(recorded.begin(), recorded.end(), entry));
    }

    platform::MemoryPreferenceStore preferences;
    platform::World world;
    platform::Ref<platform::GameObject> screen;
    platform::Ref<platform::ui::Slider> progress;
    platform::Ref<platform::ui::Text> percent;
    platform::Ref<platform::ui::Text> doing;
    platform::Ref<platform::State> notLoading;
    platform::Ref<LoadingController> gate;
    int readyCount = 0;
    std::vector<std::string> recorded;
    // The two connections come after the counter and the list their handlers write to. Members are
    // destroyed in reverse order, so the handlers are disconnected first.
    platform::Connection ready;
    platform::Connection events;
};

TEST(LoadingControllerTest, StartUpInTheUsualOrder) {
    GateScene scene;
    scene.screen->SetActive(false);  // nothing to cover until sign-in completes
    scene.Frames(0.5);
    EXPECT_FALSE(scene.screen->activeSelf());

    struct Step {
        const char* what;
        std::function<void()> happen;
        const char* percent;
        const char* doing;
    };
    // Each row gives what happens and the texts expected shortly after. The bar starts at 0 on
    // sign-in and gains 20 for each of the next three events; the last flag has no event and takes
    // it from 60 to 100.
    const Step steps[] = {
        {"signed in",
         [] {
             account::FacebookController::IsInitComplete = true;
             account::FacebookController::OnInitComplete.Raise();
         },
         "0%", "Connecting to server"},
        {"init checks",
         [] {
             backend::AWS::userInitChecksComplete = true;
             backend::AWS::OnUserInitChecksComplete.Raise();
         },
         "20%", "Checking Settings"},
        {"settings",
         [] {
             // The event comes before the flag here, unlike in the other rows. The texts are read
             // only after several frames, so the gate has seen both by then.
             backend::GameSettings::GrabedSettings.Raise();
             backend::GameSettings::Done = true;
         },
         "40%", "Loading Whirl-Round"},
        {"card state",
         [] {
             cards::SlotMenuController::userInfoIsDone = true;
             cards::SlotMenuController::OnStateRecived.Raise();
         },
         "60%", "Loading Whirl-Round"},  // only the game status is missing: the text stays
        {"game up", [] { backend::GameStatusChecker::gameUp = true; }, "100%", "Finishing Up"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.happen();
        // Six frames let the gate read the flags, yet stay under the 0.2 s finishing pause, so the
        // screen is still visible after the last step too.
        scene.Frames(0.1);
        EXPECT_TRUE(scene.screen->activeSelf());
        EXPECT_EQ(scene.percent->text, step.percent);
        EXPECT_EQ(scene.doing->text, step.doing);
    }
    EXPECT_EQ(scene.readyCount, 1);
    EXPECT_TRUE(LoadingController::gameReady);
    EXPECT_FLOAT_EQ(scene.progress->value(), 100);

    // Together with the 0.1 s already run in the last step this makes about 0.25 s, just past the
    // pause.
    scene.Frames(0.15);  // the finishing pause is 0.2 s from the frame the last flag was seen
    EXPECT_FALSE(scene.screen->activeSelf());
    EXPECT_EQ(scene.Recorded("Lobby/Lobby_Ready"), 1u);

    // A later card-state refresh adds to the hidden bar and changes nothing else.
    cards::SlotMenuController::OnStateRecived.Raise();
    scene.Frames(1);
    EXPECT_EQ(scene.readyCount, 1);
    EXPECT_TRUE(LoadingController::gameReady);
    EXPECT_FALSE(scene.notLoading->IsCurrent());
}

TEST(LoadingControllerTest, TheFirstMissingFlagNamesTheStep) {
    GateScene scene;
    struct Case {
        Flags flags;
        const char* doing;
    };
    // The rows with later flags already set show that the gate stops at the first missing one:
    // with only sign-in absent, four true flags still give "Setting up...".
    const Case cases[] = {
        {{}, "Setting up..."},
        {{.signedIn = false, .initChecks = true, .settings = true, .userInfo = true, .gameUp = true},
         "Setting up..."},
        {{.signedIn = true}, "Connecting to server"},
        {{.signedIn = true, .initChecks = false, .settings = true, .userInfo = true, .gameUp = true},
         "Connecting to server"},
        {{.signedIn = true, .initChecks = true}, "Checking Settings"},
        {{.signedIn = true, .initChecks = true, .settings = true}, "Loading Whirl-Round"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doing);
        // The whole set is replaced for each case, so nothing carries over from the one before. No
        // case has all five flags, which keeps the gate from finishing and lets one scene serve
        // them all.
        SetFlags(c.flags);
        scene.Frames(0.1);
        EXPECT_EQ(scene.doing->text, c.doing);
        EXPECT_FALSE(LoadingController::gameReady);
    }
    EXPECT_EQ(scene.readyCount, 0);
}

TEST(LoadingControllerTest, EverythingReadyInTheFirstVisibleFrameFinishesOnce) {
    GateScene scene;
    // No frame runs between setting the flags and hiding the screen, so the gate cannot finish
    // before the hidden second starts.
    SetFlags({true, true, true, true, true});
    scene.screen->SetActive(false);
    scene.Frames(1);
    EXPECT_FALSE(LoadingController::gameReady) << "no work while the screen is hidden";
    EXPECT_EQ(scene.readyCount, 0);

    // The sign-in event makes the screen visible again, and the single frame after it is enough to
    // find all flags set.
    account::FacebookController::OnInitComplete.Raise();
    scene.world.Step(kFrame);
    EXPECT_EQ(scene.readyCount, 1);
    EXPECT_TRUE(scene.gate->finishing());
    EXPECT_EQ(scene.doing->text, "Finishing Up");
    // Runs well past the finishing pause. The count must stay at 1 although the flags remain true
    // for all these frames.
    scene.Frames(1);
    EXPECT_EQ(scene.readyCount, 1);
    EXPECT_EQ(scene.Recorded("Lobby/Lobby_Ready"), 1u);
    EXPECT_FALSE(scene.screen->activeSelf());

    // Signing in again shows the bar at 0 again, but the game is not made ready a second time.
    account::FacebookController::OnInitComplete.Raise();
    // Checked without stepping a frame: the text is reset inside the event call itself.
    EXPECT_EQ(scene.percent->text, "0%");
    EXPECT_TRUE(scene.screen->activeSelf());
    scene.Frames(1);
    EXPECT_EQ(scene.readyCount, 1);
}

// The minute runs from the moment the game status is the only flag missing, not from the start of
// the scene: 0.5 + 60 gives 60.5 and 30 + 60 gives 90. While another flag is missing too, the
// guard does not start.
TEST(LoadingControllerTest, StallGuardFiresAMinuteAfterOnlyTheGameStatusIsMissing) {
    struct Case {
        const char* what;
        double othersReadyAt;  // seconds into the scene; negative: never
        double firesAt;        // negative: never
    };
    const Case cases[] = {
        {"others ready after the first frames", 0.5, 60.5},
        {"others ready after half a minute", 30, 90},
        {"card state never arrives", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scene per case restarts the clock at zero and clears the flags, which the
        // absolute times in the table rely on.
        GateScene scene;
        SetFlags({.signedIn = true, .initChecks = true, .settings = true});
        if (c.othersReadyAt >= 0) {
            scene.FramesUntil(c.othersReadyAt);
            cards::SlotMenuController::userInfoIsDone = true;
        }
        // Where the guard must never fire, the scene runs to about 150 s, well over the minute
        // that would trigger it.
        const double checkAt = c.firesAt >= 0 ? c.firesAt : 150;
        // Checking 0.1 s before and after brackets the moment to about six frames on either side
        // and absorbs frame rounding.
        scene.FramesUntil(checkAt - 0.1);
        EXPECT_FALSE(scene.notLoading->IsCurrent());
        EXPECT_EQ(scene.doing->text, "Loading Whirl-Round");
        scene.FramesUntil(checkAt + 0.1);
        EXPECT_EQ(scene.notLoading->IsCurrent(), c.firesAt >= 0);
        EXPECT_TRUE(scene.screen->activeSelf()) << "the loading screen stays as it was";
        EXPECT_EQ(scene.readyCount, 0);
    }
}

TEST(LoadingControllerTest, GameStatusArrivingAfterTheStallStillFinishes) {
    GateScene scene;
    // Only the game status is missing from the first frame, so the guard is due at about 60 s and
    // has fired by 61.
    SetFlags({true, true, true, true, false});
    scene.FramesUntil(61);
    ASSERT_TRUE(scene.notLoading->IsCurrent());
    backend::GameStatusChecker::gameUp = true;
    // Half a second covers both the frame that notices the flag and the 0.2 s pause before the
    // screen is hidden.
    scene.Frames(0.5);
    EXPECT_EQ(scene.readyCount, 1);
    EXPECT_FALSE(scene.screen->activeSelf());
}

TEST(LoadingControllerTest, DestroyedGateHearsNothing) {
    GateScene scene;
    scene.world.Destroy(scene.gate->gameObject());
    // Destroy is carried out by the end of this step, after which the reference to the gate tests
    // false.
    scene.world.Step(kFrame);
    ASSERT_FALSE(scene.gate);
    SetFlags({true, true, true, true, true});
    // With a live gate this event would write "0%" and the flags above would make the game ready
    // in the next frames. Neither may happen once the gate is gone.
    account::FacebookController::OnInitComplete.Raise();
    backend::AWS::OnUserInitChecksComplete.Raise();
    scene.Frames(1);
    EXPECT_EQ(scene.readyCount, 0);
    EXPECT_EQ(scene.percent->text, "");
}

}  // namespace
}  // namespace app
