/*
 * Checks how a selectable control turns its state into a tint on its target graphic, and what a
 * cloned control keeps. The button tests drive state through pointer events, the interactable
 * flag, a canvas group or activation, then read the renderer colour, which is kept apart from the
 * image's own colour. Tints fade over 0.1 s of real time, so most checks first run enough frames
 * for the fade to end. The clone test needs no frames and looks at copied settings and references.
 */
#include <gtest/gtest.h>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiScene.h"

namespace platform::ui {
namespace {

using testing::kFrame;
using testing::UiScene;
using State = Selectable::SelectionState;

// The tints a button shows when its colours are left at their defaults, so a change of those
// defaults must be repeated here.
const Color kNormal = Color::FromBytes(255, 255, 255, 255);
const Color kSelected = Color::FromBytes(245, 245, 245, 255);
const Color kPressed = Color::FromBytes(200, 200, 200, 255);
const Color kDisabled = Color::FromBytes(200, 200, 200, 128);

// A single 200x100 button at the centre of the canvas, stepped once so that it starts in its
// normal state.
class ButtonTintTest : public ::testing::Test {
  protected:
    ButtonTintTest() : button(scene.MakeButton("Spin", scene.canvas)) { scene.world.Step(kFrame); }

    // Reads the fading multiplier on the renderer, not Image::color, which the tint leaves alone.
    Color Tint() const { return button.targetGraphic->rendererColor(); }

    UiScene scene;
    Button& button;
};

TEST_F(ButtonTintTest, FadesOnRealTimeWhileTheGameIsFrozen) {
    scene.world.time().SetTimeScale(0);
    scene.world.Step(kFrame);
    ASSERT_EQ(Tint(), kNormal);
    const float frozenAt = scene.world.time().time();

    // World (0, 0) is the button's centre, so the press lands on it.
    scene.events.PointerDown(scene.Screen({0, 0}));
    scene.world.RunFrames(3, kFrame);
    EXPECT_EQ(button.currentSelectionState(), State::Pressed);
    EXPECT_LT(Tint().r, kNormal.r);  // half-way through a 0.1 s fade
    EXPECT_GT(Tint().r, kPressed.r);
    // 0.1 s of real time is six frames; one more for rounding of the summed frame times.
    scene.world.RunFrames(4, kFrame);
    EXPECT_EQ(Tint(), kPressed);
    EXPECT_EQ(scene.world.time().time(), frozenAt);

    // A touch screen leaves a tapped button selected until something else is touched.
    scene.events.PointerUp(scene.Screen({0, 0}));
    // Eight frames are about 0.13 s, enough to finish a 0.1 s fade with some room for rounding.
    scene.world.RunFrames(8, kFrame);
    EXPECT_EQ(button.currentSelectionState(), State::Selected);
    EXPECT_EQ(Tint(), kSelected);
    // The point lies inside the 1080x1920 canvas but off the button, so the tap hits nothing and
    // clears the selection.
    scene.TapAt({400, 800});
    scene.world.RunFrames(8, kFrame);
    EXPECT_EQ(scene.events.currentSelected(), nullptr);
    EXPECT_EQ(Tint(), kNormal);
}

TEST_F(ButtonTintTest, DisabledTintMultipliesTheGraphicWithoutChangingItsColour) {
    auto& image = *button.GetComponent<Image>();
    image.color = Color(1, 0.5f, 0, 1);
    button.SetInteractable(false);
    EXPECT_EQ(button.currentSelectionState(), State::Disabled);
    scene.world.RunFrames(8, kFrame);
    EXPECT_EQ(Tint(), kDisabled);
    EXPECT_EQ(image.color, Color(1, 0.5f, 0, 1));
    Color drawn = image.RenderedColor();
    // Channels multiply: green 0.5 times 200/255 is about 0.39, and alpha 1 times 128/255 is about
    // 0.5.
    EXPECT_FLOAT_EQ(drawn.g, 0.5f * 200 / 255);
    EXPECT_FLOAT_EQ(drawn.a, 128.f / 255);
}

TEST_F(ButtonTintTest, GroupThatForbidsInteractionDisablesTheButtonButKeepsItsFlag) {
    // The group sits on the canvas, the button's parent, so the ban has to reach the button
    // through its ancestors.
    auto& group = scene.canvas.AddComponent<CanvasGroup>();
    group.interactable = false;
    scene.world.RunFrames(8, kFrame);  // groups are not watched; the state is checked each frame
    EXPECT_TRUE(button.interactable());
    EXPECT_FALSE(button.IsInteractable());
    EXPECT_EQ(Tint(), kDisabled);
    EXPECT_FALSE(button.Click());

    group.interactable = true;
    scene.world.RunFrames(8, kFrame);
    EXPECT_EQ(Tint(), kNormal);
    EXPECT_TRUE(button.Click());
}

// No frame runs in this test, so the colours read here were set at once and not by a fade.
TEST_F(ButtonTintTest, HiddenButtonDropsItsTintAndShowsItsStateAtOnceWhenShownAgain) {
    button.SetInteractable(false);
    button.gameObject().SetActive(false);
    EXPECT_EQ(Tint(), kNormal);
    button.gameObject().SetActive(true);
    EXPECT_EQ(Tint(), kDisabled);
}

TEST(SelectableCloneTest, CloneKeepsSettingsAndPointsAtItsOwnParts) {
    UiScene scene;
    GameObject& original = scene.Panel("Option", scene.world.templates(), {}, {100, 100});
    GameObject& background = scene.Panel("Background", original, {}, {100, 100});
    GameObject& mark = scene.Panel("Checkmark", background, {}, {50, 50});
    auto& toggle = original.AddComponent<Toggle>();
    toggle.targetGraphic = &background.AddComponent<Image>();
    toggle.graphic = &mark.AddComponent<Image>();
    toggle.colors.pressedColor = Color(1, 0, 0, 1);
    // This and the next setting differ from the values the clone is compared against by default,
    // so a setting that was not copied would show.
    toggle.SetInteractable(false);
    toggle.SetIsOnWithoutNotify(true);
    toggle.onValueChanged.AddListener([](bool) {});
    auto& group = scene.canvas.AddComponent<ToggleGroup>();
    toggle.SetGroup(&group);

    Toggle& clone = scene.world.Instantiate(toggle, &scene.canvas);
    // References into the copied hierarchy are redirected to the clone's own children; one still
    // pointing at the template would tint the wrong object.
    EXPECT_EQ(clone.targetGraphic.get(), clone.gameObject().Find("Background")->GetComponent<Image>());
    EXPECT_EQ(clone.graphic.get(), clone.gameObject().Find("Background/Checkmark")->GetComponent<Image>());
    EXPECT_EQ(clone.group(), &group);  // outside the template: shared, not copied
    EXPECT_EQ(clone.colors.pressedColor, Color(1, 0, 0, 1));
    EXPECT_FALSE(clone.interactable());
    EXPECT_TRUE(clone.isOn());
    EXPECT_EQ(clone.onValueChanged.ListenerCount(), 0u);  // listeners are wiring, not settings
}

}  // namespace
}  // namespace platform::ui
