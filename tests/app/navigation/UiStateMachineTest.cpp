/*
 * Drives a screen state machine and its slide transitions frame by frame and checks positions,
 * opacity, history and the moment a change takes effect. The fixture builds four screens under one
 * machine, and its tests call ChangeState or GoBack, run frames and read the result. Changes
 * between menu and gameplay are spread over frames, while those to the other screens finish within
 * the call. The last tests use a transition without a machine. The isAnimating flag is static, so
 * the tests in one process share it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/navigation/StateTransition.h"
#include "app/navigation/UiStateMachine.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/ui/CanvasGroup.h"

namespace app {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::Vector2;
using ::testing::ElementsAre;

// 1/32-second frames: a 0.5-second slide takes sixteen of them and every fraction stays exact.
constexpr double kFrame = 1.0 / 32;

struct Anchors {
    Vector2 min;
    Vector2 max;
    bool operator==(const Anchors&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Anchors; failed comparisons then print coordinates instead of raw bytes.
void PrintTo(const Anchors& anchors, std::ostream* out) {
    *out << "(" << anchors.min.x << "," << anchors.min.y << ")-(" << anchors.max.x << "," << anchors.max.y
         << ")";
}

// Anchors are fractions of the parent, so a shift of 1 in y moves a full-screen rectangle by
// exactly one parent height and leaves no overlap with the visible area.
constexpr Anchors kOnScreen{{0, 0}, {1, 1}};
constexpr Anchors kAbove{{0, 1}, {1, 2}};
constexpr Anchors kBelow{{0, -1}, {1, 0}};

Anchors AnchorsOf(const GameObject& screen) {
    return {screen.rectTransform()->anchorMin(), screen.rectTransform()->anchorMax()};
}

// A canvas with the menu and gameplay screens (each with its slide) and two plain screens, under one
// screen machine that starts on the menu.
class UiStateMachineTest : public ::testing::Test {
  protected:
    UiStateMachineTest() {
        GameObject& canvas = world.CreateObject("Canvas");
        canvas.rectTransform()->SetSizeDelta({1080, 1920});
        GameObject& screens = FullScreen("Screens", canvas);
        menu = &FullScreen("Menu", screens);
        gameplay = &FullScreen("Gameplay", screens);
        settings = &FullScreen("Settings", screens);
        shop = &FullScreen("Shop", screens);
        for (GameObject* screen : {menu, gameplay, settings, shop}) {
            screen->SetActive(false);
        }
        menu->AddComponent<StateTransition>()._targets = {*menu};
        gameplay->AddComponent<StateTransition>()._targets = {*gameplay};

        machine = &screens.AddComponent<UiStateMachine>();
        machine->_menuScreen = *menu;
        machine->_gameplayScreen = *gameplay;
        machine->initialState = *menu;
        // One frame lets the machine enter its initial state, so the tests begin with the menu
        // current and an empty history.
        world.Step(kFrame);
    }
    // The flag outlives this world. A test that ended in the middle of a slide could leave it
    // true, and GoBack in the next test would do nothing.
    ~UiStateMachineTest() override { UiStateMachine::isAnimating = false; }

    GameObject& FullScreen(const char* name, GameObject& parent) {
        GameObject& object = world.CreateObject(name, &parent);
        object.rectTransform()->Stretch();
        return object;
    }

    std::vector<std::string> History() const {
        std::vector<std::string> names;
        // Oldest first, so the last name is the one GoBack returns to. A destroyed screen is
        // listed as (gone) instead of being dereferenced.
        for (const auto& screen : machine->stateHistory()) {
            names.push_back(screen ? screen->name() : "(gone)");
        }
        return names;
    }

    void Frames(int count) { world.RunFrames(count, kFrame); }

    platform::World world;
    GameObject* menu = nullptr;
    GameObject* gameplay = nullptr;
    GameObject* settings = nullptr;
    GameObject* shop = nullptr;
    UiStateMachine* machine = nullptr;
};

TEST_F(UiStateMachineTest, HistoryGrowsByScreenLeftAndGoBackUnwindsIt) {
    platform::log::Capture log;
    EXPECT_EQ(machine->currentState(), menu);
    EXPECT_TRUE(History().empty()) << "entering the first screen pushes nothing";

    machine->ChangeState(settings);
    EXPECT_EQ(machine->currentState(), settings) << "other screens change at once";
    EXPECT_FALSE(menu->activeSelf());
    // The first repeat leaves settings and pushes it on top of the menu. The second finds settings
    // already on top and pushes nothing, so three changes log two additions.
    machine->ChangeState(settings);
    machine->ChangeState(settings);
    EXPECT_THAT(History(), ElementsAre("Menu", "Settings")) << "A to A pushes A once";
    EXPECT_EQ(log.Count("Adding"), 2u);

    // A screen with a transition that is neither menu nor gameplay is put back at the origin.
    shop->AddComponent<StateTransition>()._targets = {*shop};
    shop->transform().SetPosition({300, 400, 0});
    machine->ChangeState(shop);
    EXPECT_EQ(shop->transform().position(), platform::Vector3::Zero());
    EXPECT_THAT(History(), ElementsAre("Menu", "Settings")) << "the top already is the screen left";

    machine->GoBack();
    EXPECT_EQ(machine->currentState(), settings);
    EXPECT_THAT(History(), ElementsAre("Menu")) << "going back pushes nothing";
    EXPECT_TRUE(log.Contains("HISTORY: Menu, "));

    // During a slide GoBack is ignored: neither the current screen nor the history moves.
    UiStateMachine::isAnimating = true;
    machine->GoBack();
    EXPECT_EQ(machine->currentState(), settings);
    EXPECT_THAT(History(), ElementsAre("Menu"));

    UiStateMachine::isAnimating = false;
    // Popping the last entry leaves an empty list to log. One more GoBack finds nothing to pop,
    // says so and stays on the menu.
    machine->GoBack();
    EXPECT_EQ(machine->currentState(), menu);
    EXPECT_EQ(log.Texts().back(), "HISTORY: ");
    machine->GoBack();
    EXPECT_EQ(log.Texts().back(), "NO MORE HISTORY");
    EXPECT_EQ(machine->currentState(), menu);
}

TEST_F(UiStateMachineTest, ToGameplayBothSlideDownAndBackBothSlideUp) {
    machine->ChangeState(gameplay);
    // The card comes in from above; its first step is taken at once.
    EXPECT_EQ(AnchorsOf(*gameplay), (Anchors{{0, 1 - 1.f / 16}, {1, 2 - 1.f / 16}}));
    // With the step already taken this makes 8 of 16, so each screen is 0.5 from where it began.
    Frames(7);  // half way
    EXPECT_EQ(AnchorsOf(*gameplay), (Anchors{{0, 0.5f}, {1, 1.5f}}));
    EXPECT_EQ(AnchorsOf(*menu), (Anchors{{0, -0.5f}, {1, 0.5f}}));
    EXPECT_EQ(gameplay->rectTransform()->anchoredPosition(), Vector2::Zero());
    EXPECT_EQ(machine->currentState(), menu) << "the machine changes when the slide has ended";
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_TRUE(gameplay->activeSelf());

    // The slide needs eight more frames; the four extra ones leave room for its end to be handled
    // before the state is read.
    Frames(12);
    EXPECT_EQ(machine->currentState(), gameplay);
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_EQ(AnchorsOf(*gameplay), kOnScreen);
    EXPECT_EQ(AnchorsOf(*menu), kBelow);
    EXPECT_THAT(History(), ElementsAre("Menu"));

    machine->GoBack();
    Frames(19);
    EXPECT_EQ(machine->currentState(), menu);
    EXPECT_FALSE(gameplay->activeSelf());
    EXPECT_EQ(AnchorsOf(*menu), kOnScreen) << "the menu came back from below";
    EXPECT_EQ(AnchorsOf(*gameplay), kAbove);
    EXPECT_TRUE(History().empty());

    // The start anchors are placed only once: a later slide starts wherever the screen was left.
    gameplay->rectTransform()->SetAnchors({0, 3}, {1, 4});
    machine->ChangeState(gameplay);
    // The way to the screen is now 3 heights instead of 1, so the first sixteenth is 3/16.
    EXPECT_EQ(AnchorsOf(*gameplay), (Anchors{{0, 3 - 3.f / 16}, {1, 4 - 3.f / 16}}));
}

TEST_F(UiStateMachineTest, EnteringScreenWithoutTransitionShowsButNeverBecomesCurrent) {
    world.DestroyImmediate(*gameplay->GetComponent<StateTransition>());
    machine->ChangeState(gameplay);
    // 40 frames are 1.25 s, well past the 0.5 s slide, so the menu is not still current merely
    // because the test looked too early.
    Frames(40);
    EXPECT_TRUE(gameplay->activeSelf());
    EXPECT_EQ(machine->currentState(), menu);
    EXPECT_EQ(AnchorsOf(*menu), kBelow) << "the leaving screen still slid out";
}

struct FadeCase {
    float startAlpha;
    float midAlpha;
    float endAlpha;
};

class StateTransitionFadeTest : public ::testing::TestWithParam<FadeCase> {};

TEST_P(StateTransitionFadeTest, SlideFadesOutAShownScreenAndInAnyOther) {
    const FadeCase& c = GetParam();
    platform::World world;
    GameObject& canvas = world.CreateObject("Canvas");
    GameObject& screen = world.CreateObject("Screen", &canvas);
    auto& group = screen.AddComponent<platform::ui::CanvasGroup>();
    group.alpha = c.startAlpha;
    auto& transition = screen.AddComponent<StateTransition>();
    transition._targets = {screen};
    transition._canvasGroup = group;
    world.Step(kFrame);

    int calls = 0;
    transition.AnimateAnchors({0, -1}, {1, 0}, 0.5f, [&] { ++calls; });
    // The call has taken the first step, so seven frames make 8 of 16. The twelve after them run
    // past the end, which shows that the callback is not repeated.
    world.RunFrames(7, kFrame);
    EXPECT_FLOAT_EQ(group.alpha, c.midAlpha);
    world.RunFrames(12, kFrame);
    EXPECT_FLOAT_EQ(group.alpha, c.endAlpha);
    EXPECT_EQ(AnchorsOf(screen), kBelow);
    EXPECT_EQ(calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Opacity, StateTransitionFadeTest,
                         ::testing::Values(FadeCase{1.f, 0.5f, 0.f}, FadeCase{0.5f, 0.75f, 1.f},
                                           FadeCase{0.99f, 0.495f, 0.f}));

TEST(StateTransitionTest, AnimateMovesEveryTargetAndReportsOnce) {
    platform::World world;
    GameObject& screen = world.CreateObject("Screen", nullptr, platform::TransformKind::Plain);
    GameObject& first = world.CreateObject("First", &screen, platform::TransformKind::Plain);
    GameObject& second = world.CreateObject("Second", &screen, platform::TransformKind::Plain);
    auto& transition = screen.AddComponent<StateTransition>();
    transition._targets = {first, second};

    int calls = 0;
    transition.Animate({0, 0, 0}, {0, 200, 0}, 0.5f, [&] { ++calls; });
    // Unlike AnimateAnchors, the call itself takes no step here: eight frames cover 8 of 16 steps,
    // half of 200. The callback waits for the sixteenth.
    world.RunFrames(8, kFrame);
    EXPECT_FLOAT_EQ(first.transform().localPosition().y, 100);
    EXPECT_EQ(calls, 0);
    world.RunFrames(8, kFrame);
    EXPECT_FLOAT_EQ(first.transform().localPosition().y, 200);
    EXPECT_FLOAT_EQ(second.transform().localPosition().y, 200);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace app
