/*
 * Checks toggles that share a group: which one is on, which events are raised in what order, and
 * how the checkmarks follow. The fixture records each change as text, such as "0 on", so one list
 * shows the order across toggles. Changes come from code, from Click and from taps through the
 * event system.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiScene.h"

namespace platform::ui {
namespace {

using testing::kFrame;
using testing::UiScene;

// Three 100x100 toggles in one group, centred at x = -300, 0 and 300, each with a smaller
// checkmark on top.
class ToggleTest : public ::testing::Test {
  protected:
    ToggleTest() : group(scene.canvas.AddComponent<ToggleGroup>()) {
        for (int i = 0; i < 3; ++i) {
            GameObject& object =
                scene.Panel("Toggle", scene.canvas, {-300.f + 300.f * static_cast<float>(i), 0}, {100, 100});
            object.AddComponent<Image>();
            GameObject& mark = scene.Panel("Checkmark", object, {}, {50, 50});
            Toggle& toggle = object.AddComponent<Toggle>();
            toggle.graphic = &mark.AddComponent<Image>();
            toggle.SetGroup(&group);
            // The index is captured by value because the loop variable is gone by the time an
            // event arrives.
            toggle.onValueChanged.AddListener(
                [this, i](bool on) { events.push_back(std::to_string(i) + (on ? " on" : " off")); });
            toggles.push_back(&toggle);
        }
        scene.world.Step(kFrame);
    }

    UiScene scene;
    ToggleGroup& group;
    std::vector<Toggle*> toggles;
    std::vector<std::string> events;
};

TEST_F(ToggleTest, GroupKeepsOneOnAndEveryChangeRaisesItsOwnEvent) {
    EXPECT_FALSE(group.AnyTogglesOn());  // nothing is forced on at start
    toggles[0]->SetIsOn(true);
    toggles[0]->SetIsOn(true);  // already on: nothing
    // The checkmark covers the tapped centre, yet the tap is credited to the toggle that owns it.
    EXPECT_EQ(scene.TapAt({0, 0}), &toggles[1]->gameObject());
    // The toggle that loses its place reports before the new one does.
    EXPECT_EQ(events, (std::vector<std::string>{"0 on", "0 off", "1 on"}));

    // Tapping the toggle that is on leaves it on, unless the group allows switching off.
    events.clear();
    EXPECT_FALSE(toggles[1]->Click());
    EXPECT_TRUE(toggles[1]->isOn());
    group.allowSwitchOff = true;
    EXPECT_TRUE(toggles[1]->Click());
    EXPECT_EQ(events, (std::vector<std::string>{"1 off"}));

    events.clear();
    toggles[2]->SetIsOnWithoutNotify(true);
    toggles[2]->SetInteractable(false);
    // Switching off is still allowed by the group here, so the toggle stays on purely because it
    // is not interactable.
    scene.TapAt({300, 0});
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_TRUE(events.empty());
}

TEST_F(ToggleTest, CheckmarkFadesWithTheValueInRealTime) {
    scene.world.time().SetTimeScale(0);
    Graphic& mark = *toggles[0]->graphic;
    EXPECT_EQ(mark.rendererColor().a, 0.f);  // off when shown
    toggles[0]->SetIsOn(true);
    scene.world.RunFrames(8, kFrame);
    EXPECT_EQ(mark.rendererColor().a, 1.f);
    // Both toggles need this, since each one fades its own mark: switching toggle 1 on makes the
    // group switch toggle 0 off, and both marks are then read without running a frame.
    toggles[0]->toggleTransition = Toggle::ToggleTransition::None;
    toggles[1]->toggleTransition = Toggle::ToggleTransition::None;
    toggles[1]->SetIsOn(true);
    EXPECT_EQ(mark.rendererColor().a, 0.f);
    EXPECT_EQ(toggles[1]->graphic->rendererColor().a, 1.f);
}

}  // namespace
}  // namespace platform::ui
