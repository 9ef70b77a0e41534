/*
 * Checks that a panel is anchored to the part of the screen free of notches and bars. Each test
 * sets the safe area on the simulated screen, runs a frame so that SetCanvasBounds can react, and
 * then reads the panel's anchors, position and size. The component remembers the last area it
 * fitted and leaves the panel alone until that area changes.
 */
#include <gtest/gtest.h>

#include "app/ui/SetCanvasBounds.h"
#include "platform/display/Screen.h"
#include "platform/engine/World.h"

namespace app {
namespace {

using platform::GameObject;
using platform::Rect;
using platform::Vector2;

// The world comes first because the members below are created in it, in this order.
struct SafeAreaScene {
    platform::World world;
    platform::display::Screen& screen = world.AddSystem<platform::display::Screen>();
    GameObject& canvas = world.CreateObject("Canvas");
    GameObject& panel = world.CreateObject("Panel", &canvas);
    SetCanvasBounds& bounds = panel.AddComponent<SetCanvasBounds>();

    SafeAreaScene() {
        canvas.rectTransform()->SetSizeDelta({1080, 1920});
        // The offsets start away from zero so that a fit which forgets to clear them is noticed.
        panel.rectTransform()->SetAnchoredPosition({30, -40});
        panel.rectTransform()->SetSizeDelta({-10, 25});
    }
    void Frame() { world.Step(1.0 / 60); }
};

// Compares with a small tolerance, since the anchors are quotients of floats.
void ExpectAnchors(const GameObject& panel, Vector2 min, Vector2 max) {
    EXPECT_FLOAT_EQ(panel.rectTransform()->anchorMin().x, min.x);
    EXPECT_FLOAT_EQ(panel.rectTransform()->anchorMin().y, min.y);
    EXPECT_FLOAT_EQ(panel.rectTransform()->anchorMax().x, max.x);
    EXPECT_FLOAT_EQ(panel.rectTransform()->anchorMax().y, max.y);
}

TEST(SetCanvasBoundsTest, AnchorsThePanelToTheSafeAreaOverTheScreenSize) {
    struct Case {
        const char* what;
        Vector2 screen;
        Rect area;
        Vector2 min;
        Vector2 max;
    };
    // An area is a corner and a size, not two corners, and y counts from the bottom. For "notch
    // above, bar below" the lower anchor is 96 / 1920 = 0.05 and the upper one is (96 + 1704) /
    // 1920 = 0.9375.
    const Case cases[] = {
        {"whole screen", {1080, 1920}, {{0, 0}, {1080, 1920}}, {0, 0}, {1, 1}},
        {"notch above, bar below", {1080, 1920}, {{0, 96}, {1080, 1704}}, {0, 0.05f}, {1, 0.9375f}},
        {"notch on the left of a turned phone", {1920, 1080}, {{192, 0}, {1728, 1080}}, {0.1f, 0}, {1, 1}},
        {"rounded corners all round", {540, 960}, {{27, 48}, {486, 864}}, {0.05f, 0.05f}, {0.95f, 0.95f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SafeAreaScene scene;
        scene.screen.SetResolution(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        scene.screen.SetSafeArea(c.area);
        scene.Frame();
        ExpectAnchors(scene.panel, c.min, c.max);
        // With position and size both at zero, the panel's edges lie exactly on its anchors.
        EXPECT_EQ(scene.panel.rectTransform()->anchoredPosition(), (Vector2{0, 0}));
        EXPECT_EQ(scene.panel.rectTransform()->sizeDelta(), (Vector2{0, 0}));
        EXPECT_EQ(scene.bounds._lastSafeArea, c.area);
    }
}

TEST(SetCanvasBoundsTest, RefitsOnlyWhenTheSafeAreaChanges) {
    SafeAreaScene scene;
    scene.screen.SetSafeArea({{0, 96}, {1080, 1704}});
    scene.Frame();
    // A change made by hand stays while the area stays.
    scene.panel.rectTransform()->SetAnchors({0.2f, 0.2f}, {0.8f, 0.8f});
    scene.panel.rectTransform()->SetSizeDelta({40, 40});
    // The area is the same as in the frame before, so this frame must not overwrite the anchors
    // and size set by hand.
    scene.Frame();
    ExpectAnchors(scene.panel, {0.2f, 0.2f}, {0.8f, 0.8f});
    EXPECT_EQ(scene.panel.rectTransform()->sizeDelta(), (Vector2{40, 40}));

    // No resolution is set in this test, so the expected 1800 / 1920 = 0.9375 rests on the screen
    // starting out 1920 high.
    scene.screen.SetSafeArea({{0, 0}, {1080, 1800}});
    scene.Frame();
    ExpectAnchors(scene.panel, {0, 0}, {1, 0.9375f});
    EXPECT_EQ(scene.panel.rectTransform()->sizeDelta(), (Vector2{0, 0}));
}

TEST(SetCanvasBoundsTest, FitsTheNamedPanelRatherThanItsOwnObject) {
    SafeAreaScene scene;
    GameObject& other = scene.world.CreateObject("Other", &scene.canvas);
    // Set before the first frame, so the component's own object is never fitted.
    scene.bounds._panel = other;
    scene.screen.SetSafeArea({{0, 96}, {1080, 1824}});
    scene.Frame();
    ExpectAnchors(other, {0, 0.05f}, {1, 1});
    EXPECT_EQ(scene.panel.rectTransform()->sizeDelta(), (Vector2{-10, 25})) << "its own object is left alone";
}

}  // namespace
}  // namespace app
