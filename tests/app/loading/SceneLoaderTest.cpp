/*
 * Plays a splash scene frame by frame and checks when the main scene takes its place. The helper
 * struct registers both scenes and loads the splash; the tests then step the world and watch the
 * active scene name, the slider and the log. The loader waits for both a delay and the logo clip,
 * while the logo component in the last test goes by the end of its clip.
 */
#include <gtest/gtest.h>

#include "app/loading/LogoAnimation.h"
#include "app/loading/SceneLoader.h"
#include "platform/engine/Animator.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/ui/Slider.h"

namespace app {
namespace {

constexpr double kFrame = 1.0 / 60;

struct Splash {
    platform::World world;
    platform::Ref<platform::ui::Slider> slider;
    platform::Ref<platform::Animator> animator;

    // The logo clip loops, as a pulsing logo does, so its normalised time grows past 1.
    explicit Splash(bool useSlider, float clipSeconds = 3.0f, bool loop = true) {
        // Copying the parameters keeps the builder valid even if the splash is built again after
        // the constructor has returned; the two Refs are written through this.
        world.RegisterScene("Splash", [=, this](platform::World& scene) {
            platform::GameObject& bar = scene.CreateObject("Bar");
            slider = bar.AddComponent<platform::ui::Slider>();
            platform::GameObject& logo = scene.CreateObject("Logo");
            animator = logo.AddComponent<platform::Animator>();
            animator->clips = {{"Logo", clipSeconds, loop}};
            auto& loader = logo.AddComponent<SceneLoader>();
            loader.useSlider = useSlider;
            loader._slider = slider;
        });
        world.RegisterScene("Main", [](platform::World& scene) { scene.CreateObject("MainRoot"); });
        world.LoadSceneNow("Splash");
    }

    // Seconds of frames until the main scene is active, or -1 within `limit` seconds.
    double SecondsUntilMain(double limit) {
        for (double elapsed = 0; elapsed < limit; elapsed += kFrame) {
            world.Step(kFrame);
            if (world.activeSceneName() == "Main") {
                // The frame just run counts too: arrival in the first frame gives 1/60, not 0.
                return elapsed + kFrame;
            }
        }
        return -1;
    }
};

TEST(SceneLoaderTest, MainSceneWaitsForTheLogoToPlayThrough) {
    struct Case {
        bool useSlider;
        float clipSeconds;
        double earliest;  // the one-second delay or the clip, whichever ends later
    };
    // The 0.25 s clip is over long before the delay, so there the delay decides: the main scene
    // may arrive between 1.0 s and 1.05 s, three frames being the tolerance.
    for (const Case& c : {Case{true, 3.0f, 3.0}, Case{false, 3.0f, 3.0}, Case{false, 0.25f, 1.0}}) {
        SCOPED_TRACE(testing::Message() << "slider " << c.useSlider << ", clip " << c.clipSeconds);
        platform::log::Capture log;
        Splash splash(c.useSlider, c.clipSeconds);
        EXPECT_EQ(splash.slider->gameObject().activeSelf(), c.useSlider);

        double arrived = splash.SecondsUntilMain(10);
        EXPECT_GE(arrived, c.earliest);
        EXPECT_LE(arrived, c.earliest + 3 * kFrame);
        EXPECT_TRUE(splash.world.Find("MainRoot"));
        EXPECT_EQ(log.Contains("Loading Main: 0.9"), c.useSlider);
    }
}

TEST(SceneLoaderTest, BarShowsTheHeldLoadAsFull) {
    Splash splash(true);
    EXPECT_FLOAT_EQ(splash.slider->value(), 0);
    // 90 frames are 1.5 s: past the one-second delay but only half of the 3 s clip. The load is
    // held at 0.9, which the bar has to show as 1.
    splash.world.RunFrames(90, kFrame);  // loading, activation held for the logo
    EXPECT_EQ(splash.world.activeSceneName(), "Splash");
    EXPECT_FLOAT_EQ(splash.slider->value(), 1.0f);
}

TEST(SceneLoaderTest, LogoThatDoesNotLoopStillLetsTheMainSceneIn) {
    Splash splash(false, 2.0f, /*loop=*/false);
    // A main scene that does not arrive gives -1, which fails this check too.
    EXPECT_GE(splash.SecondsUntilMain(10), 2.0);
}

TEST(LogoAnimationTest, EndOfTheClipLoadsTheSceneAfterTheSplash) {
    platform::World world;
    world.RegisterScene("Splash", [](platform::World& scene) {
        platform::GameObject& logo = scene.CreateObject("Logo");
        logo.AddComponent<platform::Animator>().clips = {{"Logo", 0.5f, false}};
        logo.AddComponent<LogoAnimation>();
    });
    int mainBuilds = 0;
    world.RegisterScene("Main", [&](platform::World&) { ++mainBuilds; });
    world.LoadSceneNow("Splash");
    // 29 frames are about 0.483 s, just short of the 0.5 s clip; three more make about 0.533 s.
    // The further second of frames shows that the finished clip does not load the scene again.
    world.RunFrames(29, kFrame);
    EXPECT_EQ(world.activeSceneName(), "Splash");
    world.RunFrames(3, kFrame);
    EXPECT_EQ(world.activeSceneName(), "Main");
    world.RunFrames(60, kFrame);
    EXPECT_EQ(mainBuilds, 1);
}

}  // namespace
}  // namespace app
