/*
 * Sends simulated touches into a UiScene and checks which object receives them. PointerDown and
 * PointerUp wait for the next world step, while Raycast, Press and TapAt give their answer
 * directly. The tests cover what decides the target: canvas groups, raycast flags, hierarchy order
 * and masks. The last two check the mapping between screen pixels and canvas units on which touch
 * positions depend.
 */
#include <functional>

#include <gtest/gtest.h>

#include "platform/display/Screen.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiScene.h"

namespace platform::ui {
namespace {

using testing::kFrame;
using testing::UiScene;

// A button inside a group, in front of a larger button; one tap at their common centre.
struct GatingCase {
    const char* name;
    // Changes the finished scene just before the tap, after one step has already run.
    std::function<void(CanvasGroup& group, Button& front)> setup;
    int frontClicks;
    int behindClicks;
};

class TouchGatingTest : public ::testing::TestWithParam<GatingCase> {};

// The two counts tell three outcomes apart: 1 and 0 when the front button is clicked, 0 and 0 when
// it takes the touch without a click, 0 and 1 when the touch goes through to the button behind.
TEST_P(TouchGatingTest, TapReachesTheTopmostTargetThatTheGroupsLetThrough) {
    UiScene scene;
    Button& behind = scene.MakeButton("Behind", scene.canvas, {}, {400, 400});
    GameObject& groupObject = scene.Panel("Group", scene.canvas, {}, {400, 400});
    auto& group = groupObject.AddComponent<CanvasGroup>();
    Button& front = scene.MakeButton("Front", groupObject);
    int frontClicks = 0;
    int behindClicks = 0;
    front.onClick.AddListener([&] { ++frontClicks; });
    behind.onClick.AddListener([&] { ++behindClicks; });
    scene.world.Step(kFrame);
    GetParam().setup(group, front);

    scene.events.PointerDown(scene.Screen({0, 0}));
    scene.events.PointerUp(scene.Screen({0, 0}));
    EXPECT_EQ(frontClicks + behindClicks, 0);  // touches wait for the input phase
    scene.world.Step(kFrame);
    EXPECT_EQ(frontClicks, GetParam().frontClicks);
    EXPECT_EQ(behindClicks, GetParam().behindClicks);
    scene.world.Step(kFrame);  // a dropped click is not kept for later
    EXPECT_EQ(frontClicks, GetParam().frontClicks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TouchGatingTest,
    ::testing::Values(
        GatingCase{"Plain", [](CanvasGroup&, Button&) {}, 1, 0},
        // Non-interactable widgets still take the touch, so nothing behind them is clicked.
        GatingCase{"ButtonNotInteractable", [](CanvasGroup&, Button& b) { b.SetInteractable(false); }, 0, 0},
        GatingCase{"GroupNotInteractable", [](CanvasGroup& g, Button&) { g.interactable = false; }, 0, 0},
        GatingCase{"ButtonComponentDisabled", [](CanvasGroup&, Button& b) { b.SetEnabled(false); }, 0, 0},
        // Transparency alone does not let touches through.
        GatingCase{"GroupAlphaZero", [](CanvasGroup& g, Button&) { g.alpha = 0; }, 1, 0},
        GatingCase{"GroupAlphaZeroNotBlocking",
                   [](CanvasGroup& g, Button&) {
                       g.alpha = 0;
                       // This flag, not the alpha, lets the touch through, as the case above with
                       // alpha alone shows.
                       g.blocksRaycasts = false;
                   },
                   0, 1},
        GatingCase{"GroupInactive", [](CanvasGroup& g, Button&) { g.gameObject().SetActive(false); }, 0, 1},
        GatingCase{"ImageNotARaycastTarget",
                   [](CanvasGroup&, Button& b) { b.GetComponent<Image>()->raycastTarget = false; }, 0, 1},
        GatingCase{"InnerGroupIgnoresOuterOne",
                   [](CanvasGroup& g, Button& b) {
                       g.interactable = false;
                       // The inner group cuts the button off from the outer one, so the outer
                       // interactable = false does not reach it.
                       b.gameObject().AddComponent<CanvasGroup>().ignoreParentGroups = true;
                   },
                   1, 0}),
    [](const ::testing::TestParamInfo<GatingCase>& param) { return std::string(param.param.name); });

TEST(EventSystemTest, ClickNeedsTheTouchToBeginAndEndOnTheSameButton) {
    UiScene scene;
    Button& left = scene.MakeButton("Left", scene.canvas, {-200, 0});
    Button& right = scene.MakeButton("Right", scene.canvas, {200, 0});
    // A label over the button is part of it: the touch goes up to the button.
    GameObject& label = scene.Panel("Label", left.gameObject(), {}, {100, 50});
    label.AddComponent<Text>().text = "Play";
    int leftClicks = 0;
    int rightClicks = 0;
    left.onClick.AddListener([&] { ++leftClicks; });
    right.onClick.AddListener([&] { ++rightClicks; });
    scene.world.Step(kFrame);

    // The touch begins on one button and ends on the other, so neither may be clicked.
    scene.events.PointerDown(scene.Screen({-200, 0}));
    scene.events.PointerUp(scene.Screen({200, 0}));
    scene.world.Step(kFrame);
    EXPECT_EQ(leftClicks + rightClicks, 0);
    EXPECT_FALSE(left.IsPressed());  // released, wherever it was released

    // This tap lands on the label in the button's centre, yet the button is reported as the
    // target.
    EXPECT_EQ(scene.TapAt({-200, 0}), &left.gameObject());
    EXPECT_EQ(scene.TapAt({-290, 45}), &left.gameObject());  // the corner counts
    // The origin lies between the buttons, 200 units from either centre.
    EXPECT_EQ(scene.TapAt({0, 0}), nullptr);
    EXPECT_EQ(leftClicks, 2);
    EXPECT_EQ(scene.events.Press(right.gameObject()), &right.gameObject());
    EXPECT_EQ(rightClicks, 1);
}

TEST(EventSystemTest, LastInHierarchyOrderIsOnTop) {
    UiScene scene;
    Button& first = scene.MakeButton("First", scene.canvas);
    Button& second = scene.MakeButton("Second", scene.canvas);
    EXPECT_EQ(scene.events.Raycast({0, 0}), &second.gameObject());
    // Moves the second button to the start of its siblings, so the first becomes the last and is
    // on top. Raycast sees the new order without a step.
    second.gameObject().SetAsFirstSibling();
    EXPECT_EQ(scene.events.Raycast({0, 0}), &first.gameObject());
    // A later root is drawn over every earlier one.
    GameObject& popup = scene.world.CreateObject("Popup");
    popup.AddComponent<Image>();
    // The popup has just an image and no button, and is still returned as the topmost hit.
    EXPECT_EQ(scene.events.Raycast({0, 0}), &popup);
}

// The first listener destroys the button while its own click is being delivered. The empty second
// listener means the event still has an entry left at that moment.
TEST(EventSystemTest, HandlerMayDestroyItsOwnButton) {
    UiScene scene;
    Button& close = scene.MakeButton("Close", scene.canvas);
    GameObject& screen = close.gameObject();
    close.onClick.AddListener([&] { scene.world.DestroyImmediate(screen); });
    close.onClick.AddListener([] {});
    scene.world.Step(kFrame);
    scene.events.PointerDown(scene.Screen({0, 0}));
    scene.events.PointerUp(scene.Screen({0, 0}));
    scene.world.Step(kFrame);
    EXPECT_EQ(scene.canvas.childCount(), 0u);
    // One more frame checks that nothing carried over from the touch refers to the destroyed
    // button.
    scene.world.Step(kFrame);
}

TEST(EventSystemTest, MaskHidesWhatLiesOutsideItFromTouches) {
    UiScene scene;
    // A reel window 200 units tall over a strip that reaches far above and below it.
    GameObject& window = scene.Panel("Window", scene.canvas, {}, {200, 200});
    window.AddComponent<RectMask2D>();
    // The strip reaches 500 units up and down, but the window shows just 100 either way. A tap at
    // y 50 is inside both; one at y 300 is on the strip but outside the window.
    Button& symbol = scene.MakeButton("Symbol", window, {0, 0}, {200, 1000});
    EXPECT_EQ(scene.TapAt({0, 50}), &symbol.gameObject());
    EXPECT_EQ(scene.TapAt({0, 300}), nullptr);
    // A disabled mask no longer clips, so the same point hits the strip again.
    window.GetComponent<RectMask2D>()->SetEnabled(false);
    EXPECT_EQ(scene.TapAt({0, 300}), &symbol.gameObject());
}

TEST(ScreenMappingTest, ScalesTheReferenceCanvasToTheScreen) {
    ScreenMapping mapping;
    mapping.screenSize = {540, 960};  // half the reference in both directions
    EXPECT_FLOAT_EQ(mapping.scaleFactor(), 0.5f);
    // The screen's centre maps to the canvas origin, and offsets are divided by the scale: (0 -
    // 270) / 0.5 = -540.
    EXPECT_EQ(mapping.ScreenToWorld({270, 480}), Vector2(0, 0));
    EXPECT_EQ(mapping.ScreenToWorld({0, 0}), Vector2(-540, -960));
    EXPECT_EQ(mapping.WorldToScreen({540, 960}), Vector2(540, 960));
    // A wider screen: matching the width scales by the width, matching the height by the height.
    mapping.screenSize = {2160, 1920};
    // The reference is 1080 by 1920, so the width gives 2160 / 1080 = 2 and the height 1920 / 1920
    // = 1.
    EXPECT_FLOAT_EQ(mapping.scaleFactor(), 2.f);
    mapping.matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(mapping.scaleFactor(), 1.f);
    EXPECT_EQ(mapping.canvasSize(), Vector2(2160, 1920));
}

TEST(ScreenMappingTest, TouchesAreMappedWithTheDeviceScreenSize) {
    UiScene scene;
    // The Screen system supplies the pixel size for the mapping; at 540 by 960 the scale is 0.5
    // and the centre is pixel (270, 480).
    scene.world.AddSystem<display::Screen>().SetResolution(540, 960);
    Button& button = scene.MakeButton("Play", scene.canvas, {100, 0});
    EXPECT_EQ(scene.events.Tap({270 + 50, 480}), &button.gameObject());  // 50 pixels are 100 units
    // 120 pixels are 240 units, which is 140 to the right of the button's centre and beyond its
    // edge.
    EXPECT_EQ(scene.events.Tap({270 + 120, 480}), nullptr);
}

}  // namespace
}  // namespace platform::ui
