/*
 * Checks the orthographic camera's conversion between world units and pixels, and its behaviour
 * when the view is empty or there is no screen. The fixture puts a screen and a camera in one
 * world; tests change the screen's resolution and expect the camera to follow without being told.
 */
#include <gtest/gtest.h>

#include "platform/display/Camera.h"
#include "platform/display/Screen.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace platform::display {
namespace {

// The game's set-up: a 1080 x 1920 canvas centred on the origin, seen whole by a camera of
// orthographic size 960.
class CameraTest : public ::testing::Test {
  protected:
    CameraTest() {
        GameObject& object = world.CreateObject("Main Camera", nullptr, TransformKind::Plain);
        object.transform().SetLocalPosition({0, 0, -10});
        camera = &object.AddComponent<Camera>();
        camera->SetOrthographicSize(960);
    }

    World world;
    // Declared after world, which it is created from; members are initialised in this order.
    Screen& screen = world.AddSystem<Screen>();
    Camera* camera = nullptr;
};

TEST_F(CameraTest, ProjectsBetweenWorldAndPixelsBothWays) {
    struct Case {
        const char* what;
        int width, height;
        Vector2 cameraAt;
        Vector3 world;
        Vector3 screen;
    };
    // Pixels per unit are the screen height over twice the orthographic size. At 540 x 960 that is
    // 960 / 1920 = 0.5, so (100, -200) lands at 270 + 50 = 320 and 480 - 100 = 380. Depth is the
    // distance from the camera at z -10, so world z 5 gives 15.
    const Case cases[] = {
        {"centre", 1080, 1920, {0, 0}, {0, 0, 0}, {540, 960, 10}},
        {"lower left corner", 1080, 1920, {0, 0}, {-540, -960, 0}, {0, 0, 10}},
        {"upper right corner", 1080, 1920, {0, 0}, {540, 960, 5}, {1080, 1920, 15}},
        {"half-size screen: half a pixel per unit", 540, 960, {0, 0}, {100, -200, 0}, {320, 380, 10}},
        {"wider screen shows more sideways", 1440, 1920, {0, 0}, {-720, 0, 0}, {0, 960, 10}},
        {"moved camera", 1080, 1920, {100, 50}, {100, 50, 0}, {540, 960, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen.SetResolution(c.width, c.height);
        camera->transform().SetLocalPosition({c.cameraAt.x, c.cameraAt.y, -10});
        Vector3 projected = camera->WorldToScreenPoint(c.world);
        EXPECT_FLOAT_EQ(projected.x, c.screen.x);
        EXPECT_FLOAT_EQ(projected.y, c.screen.y);
        EXPECT_FLOAT_EQ(projected.z, c.screen.z);
        // The z given here is a depth, not a world coordinate: 10 in front of a camera at -10
        // gives world z 0.
        Vector3 back = camera->ScreenToWorldPoint(c.screen);
        EXPECT_FLOAT_EQ(back.x, c.world.x);
        EXPECT_FLOAT_EQ(back.y, c.world.y);
        EXPECT_FLOAT_EQ(back.z, c.world.z);
    }
}

TEST_F(CameraTest, FollowsTheScreenAndRefusesAnEmptyView) {
    screen.SetResolution(1080, 2340);
    EXPECT_EQ(camera->pixelWidth(), 1080);
    EXPECT_EQ(camera->pixelHeight(), 2340);
    EXPECT_FLOAT_EQ(camera->aspect(), 1080.f / 2340.f);

    log::Capture capture;
    camera->SetOrthographicSize(0);
    // A size of zero would mean dividing by zero in the projection, so the previous 960 stays.
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 960);
    EXPECT_TRUE(capture.Contains(log::Level::Error, "orthographic size"));
}

TEST(Camera, WithoutAScreenSaysSoOnceAndStaysFinite) {
    log::Capture capture;
    World world;
    auto& camera = world.CreateObject("Lonely Camera", nullptr, TransformKind::Plain).AddComponent<Camera>();
    EXPECT_EQ(camera.pixelWidth(), 0);
    Vector3 world0 = camera.ScreenToWorldPoint({10, 10, 1});
    // With no pixels to scale by, x and y fall back to the camera's position, and the depth of 1
    // still counts.
    EXPECT_EQ(world0, (Vector3{0, 0, 1}));
    // Two calls needed the screen, yet the message is logged once.
    EXPECT_EQ(capture.Count("Lonely Camera has no screen"), 1U);
}

}  // namespace
}  // namespace platform::display
