/*
 * Builds small worlds with loading overlays in them and checks which overlay holds the static
 * Instance and when its panel is visible. Overlays are made through one helper, and the tests step
 * a frame so that start-up work has run before the panel is read.
 */
#include <gtest/gtest.h>

#include "app/loading/LoadingSpinnerController.h"
#include "platform/engine/World.h"

namespace app {
namespace {

LoadingSpinnerController& CreateOverlay(platform::World& world, const char* name) {
    platform::GameObject& root = world.CreateObject(name);
    platform::GameObject& panel = world.CreateObject("Panel", &root);
    // Hidden first, so a panel found active later was shown by the controller.
    panel.SetActive(false);
    auto& overlay = root.AddComponent<LoadingSpinnerController>();
    overlay._panel = panel;
    return overlay;
}

TEST(LoadingSpinnerControllerTest, FirstOverlayStaysAndShowsItsPanelFromTheStart) {
    platform::World world;
    LoadingSpinnerController& first = CreateOverlay(world, "Overlay");
    // Kept as a Ref to the game object because the overlay is gone after the step, and a Ref to a
    // destroyed object tests false.
    platform::Ref<platform::GameObject> second = CreateOverlay(world, "Second").gameObject();
    world.Step(1.0 / 60);

    EXPECT_FALSE(second) << "a second overlay destroys itself";
    EXPECT_EQ(LoadingSpinnerController::Instance, &first);
    EXPECT_TRUE(first._panel->activeSelf());
    LoadingSpinnerController::Instance->Hide();
    EXPECT_FALSE(first._panel->activeSelf());
    LoadingSpinnerController::Instance->Show();
    EXPECT_TRUE(first._panel->activeSelf());
}

TEST(LoadingSpinnerControllerTest, TheNextSceneOverlayTakesOverOnceTheOldOneIsGone) {
    platform::World world;
    world.RegisterScene("Main", [](platform::World& scene) { CreateOverlay(scene, "Overlay"); });
    world.LoadSceneNow("Main");
    platform::Ref<LoadingSpinnerController> before = LoadingSpinnerController::Instance;
    ASSERT_TRUE(before);
    // The reload alone empties the old Ref; no frame has to run first.
    world.LoadSceneNow("Main");
    EXPECT_FALSE(before);
    world.Step(1.0 / 60);
    ASSERT_TRUE(LoadingSpinnerController::Instance);
    EXPECT_TRUE(LoadingSpinnerController::Instance->_panel->activeSelf());
}

}  // namespace
}  // namespace app
