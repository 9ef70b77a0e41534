/*
 * Checks two components that copy a button's state onto another element: one drives a canvas
 * group's alpha and raycast blocking, the other a text's colour. Each scenario builds a fresh
 * ButtonScene, changes the button and steps the world by one frame before reading the result,
 * because the followers act during a frame and not inside SetInteractable.
 */
#include <gtest/gtest.h>

#include "app/ui/SetCanvasByButtonInteractable.h"
#include "app/ui/SetColorToButton.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace app {
namespace {

using platform::Color;
using platform::GameObject;

// The order of the members matters: they are initialised from top to bottom, and each one uses the
// one before it.
struct ButtonScene {
    platform::World world;
    GameObject& buttonObject = world.CreateObject("Button");
    platform::ui::Button& button = buttonObject.AddComponent<platform::ui::Button>();
    void Frame() { world.Step(1.0 / 60); }
};

TEST(SetCanvasByButtonInteractableTest, GroupFollowsTheButtonsFlagEveryFrame) {
    struct Case {
        const char* what;
        // Affects blocking only. With it set, a disabled button's group still blocks raycasts, yet
        // its alpha drops to the inactive value.
        bool blocksOnInactive;
        bool interactable;
        float alpha;
        bool blocks;
    };
    const Case cases[] = {
        {"interactable", false, true, 0.9f, true},
        {"not interactable", false, false, 0.3f, false},
        {"interactable, blocking anyway", true, true, 0.9f, true},
        {"not interactable, blocking anyway", true, false, 0.3f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonScene scene;
        GameObject& look = scene.world.CreateObject("Look");
        auto& group = look.AddComponent<platform::ui::CanvasGroup>();
        auto& follower = look.AddComponent<SetCanvasByButtonInteractable>();
        follower._btn = scene.button;
        follower._activeAlpha = 0.9f;
        follower._inactiveAlpha = 0.3f;
        follower._blocksOnInactive = c.blocksOnInactive;
        // Start from the other state, so a follower that read the flag only once would show it.
        scene.button.SetInteractable(!c.interactable);
        // The first frame applies the opposite state, so in the first case alpha goes to 0.3 here
        // and must reach 0.9 after the next frame.
        scene.Frame();
        scene.button.SetInteractable(c.interactable);
        scene.Frame();
        EXPECT_FLOAT_EQ(group.alpha, c.alpha);
        EXPECT_EQ(group.blocksRaycasts, c.blocks);
    }
}

TEST(SetColorToButtonTest, TextTakesTheButtonsNormalOrDisabledColour) {
    ButtonScene scene;
    // The two colours differ in every channel, alpha included, so a partial copy would fail the
    // comparisons below.
    scene.button.colors.normalColor = Color::FromBytes(250, 240, 10);
    scene.button.colors.disabledColor = Color::FromBytes(90, 90, 90, 128);
    GameObject& label = scene.world.CreateObject("Label", &scene.buttonObject);
    auto& text = label.AddComponent<platform::ui::Text>();
    label.AddComponent<SetColorToButton>()._targetButton = scene.button;

    scene.Frame();
    EXPECT_EQ(text.color, Color::FromBytes(250, 240, 10));
    scene.button.SetInteractable(false);
    scene.Frame();
    EXPECT_EQ(text.color, Color::FromBytes(90, 90, 90, 128)) << "the raw colour, not the faded tint";
    // Enabling the button again must bring the normal colour back, so the change works in both
    // directions.
    scene.button.SetInteractable(true);
    scene.Frame();
    EXPECT_EQ(text.color, Color::FromBytes(250, 240, 10));
}

}  // namespace
}  // namespace app
