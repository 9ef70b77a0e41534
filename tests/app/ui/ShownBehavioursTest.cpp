/*
 * Checks small components that act when their object is shown or hidden, or that depend on the
 * platform of the build. Objects whose showing matters are made inactive first, given their
 * components and settings, and only then activated, so that the first showing already sees the
 * full setup. The expected results of the platform test are those of an Android build.
 */
#include <gtest/gtest.h>

#include "app/ui/DisclaimerTextSetter.h"
#include "app/ui/EnableOnPlatform.h"
#include "app/ui/EventsOnDisable.h"
#include "app/ui/EventsOnEnable.h"
#include "app/ui/HideOnAndroid.h"
#include "app/ui/UnlockButtonTween.h"
#include "platform/engine/World.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Text.h"

namespace app {
namespace {

using platform::GameObject;
using platform::Vector3;

constexpr double kFrame = 1.0 / 60;

// The sweep runs while the button shows and is ended when it hides: shown again, it starts afresh
// instead of a second endless sweep running over the first.
TEST(UnlockButtonTweenTest, SweepsTheShineBackAndForthOnlyWhileShown) {
    platform::World world;
    GameObject& button = world.CreateObject("Button");
    // Hidden while it is being set up, so the sweep does not start before its ends and duration
    // are known.
    button.SetActive(false);
    GameObject& shine = world.CreateObject("Shine", &button);
    auto& sweep = button.AddComponent<UnlockButtonTween>();
    sweep.shine = shine;
    sweep.start = {-100, 0, 0};
    sweep.end = {100, 0, 0};
    sweep.duration = 1;
    sweep.pingPong = true;
    auto& tweens = platform::tween::TweenSystem::Of(world);

    button.SetActive(true);
    // 45 frames are 0.75 s of a one-second leg, so the shine is still on its way out. The 60
    // frames after that bring it to 1.75 s, three quarters of the way back.
    world.RunFrames(45, kFrame);
    EXPECT_GT(shine.transform().localPosition().x, -100);
    world.RunFrames(60, kFrame);
    EXPECT_LT(shine.transform().localPosition().x, 100) << "on its way back";
    button.SetActive(false);
    // Read with no frame in between: hiding must end the sweep at once, not at the next step.
    EXPECT_EQ(tweens.activeCount(), 0U);
    // Two showings with a hiding between them. A sweep left over from the first would make the
    // count 2.
    button.SetActive(true);
    button.SetActive(false);
    button.SetActive(true);
    EXPECT_EQ(tweens.activeCount(), 1U);
}

TEST(PlatformBehavioursTest, AnAndroidBuildHidesWhatIsNotForItAndSaysItsDisclaimer) {
    platform::World world;
    GameObject& apple = world.CreateObject("AppleOnly");
    apple.AddComponent<HideOnAndroid>();
    GameObject& iosOnly = world.CreateObject("IosOnly");
    auto& platformSwitch = iosOnly.AddComponent<EnableOnPlatform>();
    platformSwitch._android = false;
    GameObject& both = world.CreateObject("Both");
    // Left at its defaults, the component keeps its object visible on Android; the object above
    // differs only in having that flag off.
    both.AddComponent<EnableOnPlatform>();
    GameObject& disclaimer = world.CreateObject("Disclaimer");
    auto& text = disclaimer.AddComponent<platform::ui::Text>();
    disclaimer.AddComponent<DisclaimerTextSetter>();
    world.Step(kFrame);

    EXPECT_FALSE(apple.activeSelf());
    EXPECT_FALSE(iosOnly.activeSelf());
    EXPECT_TRUE(both.activeSelf());
    EXPECT_EQ(
        text.text,
        "Google is not a sponsor, nor is it involved in any Tarrowin promotions, competitions or prizes. "
        "Age 18+");
}

TEST(EventsOnShowTest, ActionsRunAtEachShowingAndHiding) {
    platform::World world;
    GameObject& screen = world.CreateObject("Screen");
    // Inactive before the listeners are added, so that each count starts with the loop's first
    // change.
    screen.SetActive(false);
    int shown = 0;
    int hidden = 0;
    screen.AddComponent<EventsOnEnable>().events.AddListener([&] { ++shown; });
    screen.AddComponent<EventsOnDisable>().events.AddListener([&] { ++hidden; });
    for (int i = 0; i < 2; ++i) {
        screen.SetActive(true);
        screen.SetActive(false);
    }
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(hidden, 2);
}

}  // namespace
}  // namespace app
