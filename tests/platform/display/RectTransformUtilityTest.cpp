/*
 * Checks the conversion between screen pixels, world units and a rectangle's local space. The
 * fixture sets up a camera, a canvas and a button whose pivot is in its corner and which is
 * stretched along x only, so a mistake in offset or scale shows up in the numbers. The tests then
 * query that button with the camera, without it, and with its width scaled to nothing.
 */
#include <gtest/gtest.h>

#include "platform/display/Camera.h"
#include "platform/display/RectTransformUtility.h"
#include "platform/display/Screen.h"
#include "platform/engine/World.h"

namespace platform::display {
namespace {

// A 1080 x 1920 canvas centred on the origin, on a screen of half its size: two units per pixel.
class RectTransformUtilityTest : public ::testing::Test {
  protected:
    RectTransformUtilityTest() {
        screen.SetResolution(540, 960);
        GameObject& cameraObject = world.CreateObject("Camera", nullptr, TransformKind::Plain);
        cameraObject.transform().SetLocalPosition({0, 0, -10});
        camera = &cameraObject.AddComponent<Camera>();
        camera->SetOrthographicSize(960);
        GameObject& canvas = world.CreateObject("Canvas");
        canvas.rectTransform()->SetSizeDelta({1080, 1920});
        GameObject& button = world.CreateObject("Button", &canvas);
        button.rectTransform()->SetSizeDelta({200, 100});
        button.rectTransform()->SetPivot({0, 0});
        button.rectTransform()->SetAnchoredPosition({100, -300});
        button.transform().SetLocalScale({2, 1, 1});
        rect = button.rectTransform();
    }

    // Must come before the screen, whose initializer already calls AddSystem on it; members are
    // built in the order of declaration.
    World world;
    Screen& screen = world.AddSystem<Screen>();
    Camera* camera = nullptr;
    RectTransform* rect = nullptr;
};

TEST_F(RectTransformUtilityTest, ScreenPointsLandInTheRectanglesLocalSpace) {
    struct Case {
        const char* what;
        Vector2 screenPoint;
        Vector2 local;
        bool inside;
    };
    // The button's pivot sits at world (100, -300), pixel (320, 330); it spans 400 x 100 world units,
    // 200 x 50 pixels.
    const Case cases[] = {
        {"on the pivot", {320, 330}, {0, 0}, true},  {"upper right corner", {520, 380}, {200, 100}, true},
        {"middle", {420, 355}, {100, 50}, true},     {"left of it", {300, 355}, {-20, 50}, false},
        {"above it", {420, 400}, {100, 140}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Vector2> local =
            RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, c.screenPoint, camera);
        ASSERT_TRUE(local.has_value());
        EXPECT_FLOAT_EQ(local->x, c.local.x);
        EXPECT_FLOAT_EQ(local->y, c.local.y);
        EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(*rect, c.screenPoint, camera), c.inside);
        // The way back, with the x scale of 2 and the pivot put in by hand: the middle, local
        // (100, 50), is world (300, -250) and therefore pixel (420, 355).
        Vector2 worldPoint{100 + 2 * c.local.x, -300 + c.local.y};
        Vector2 screenPoint = RectTransformUtility::WorldToScreenPoint(camera, worldPoint);
        EXPECT_FLOAT_EQ(screenPoint.x, c.screenPoint.x);
        EXPECT_FLOAT_EQ(screenPoint.y, c.screenPoint.y);
    }
}

TEST_F(RectTransformUtilityTest, WithoutACameraPixelsAreWorldUnits) {
    // With no camera the point counts as world (300, -250); taking off the pivot (100, -300)
    // leaves (200, 50), and the x scale of 2 makes that local (100, 50).
    std::optional<Vector2> local =
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, {300, -250}, nullptr);
    ASSERT_TRUE(local.has_value());
    EXPECT_FLOAT_EQ(local->x, 100);
    EXPECT_FLOAT_EQ(local->y, 50);
    EXPECT_EQ(RectTransformUtility::WorldToScreenPoint(nullptr, {12, 34, 5}), (Vector2{12, 34}));
}

TEST_F(RectTransformUtilityTest, RectangleScaledToNothingHasNoLocalPoint) {
    // At x scale 0 the whole width falls onto one line, so no single local x belongs to a pixel,
    // not even to the pivot's own pixel used here.
    rect->SetLocalScale({0, 1, 1});
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, {320, 330}, camera));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*rect, {320, 330}, camera));
}

}  // namespace
}  // namespace platform::display
