#include "scenes/ScreenParts.h"

#include <gtest/gtest.h>

#include "platform/engine/World.h"

namespace scenes {
namespace {

// A panel is as tall as what is in it: its active children stacked from the top with the gap between
// them and the padding around them, each centred across; a hidden child takes no room.
TEST(ScreenPartsTest, StackInPanelSizesAPanelToItsContent) {
    platform::World world;
    platform::GameObject& canvas = world.CreateObject("Canvas");
    canvas.rectTransform()->SetSizeDelta({1080, 1920});
    platform::GameObject& panel = CreatePanel(world, "Panel", canvas, {0.5f, 0.5f}, {800, 0});
    platform::GameObject& title = CreatePlaced(world, "Title", panel, {0.2f, 0.2f}, {600, 100});
    platform::GameObject& hidden = CreatePlaced(world, "Hidden", panel, {0.5f, 0.5f}, {600, 500});
    hidden.SetActive(false);
    platform::GameObject& button = CreatePlaced(world, "Button", panel, {0.5f, 0.5f}, {500, 120});
    StackInPanel(panel, 50, 30);
    world.Step(1.0 / 60);

    EXPECT_EQ(panel.rectTransform()->sizeDelta(), (platform::Vector2{800, 50 + 100 + 30 + 120 + 50}));
    const platform::Rect box = panel.rectTransform()->worldRect();
    const platform::Rect first = title.rectTransform()->worldRect();
    const platform::Rect second = button.rectTransform()->worldRect();
    EXPECT_FLOAT_EQ(box.max().y - first.max().y, 50);
    EXPECT_FLOAT_EQ(first.min.y - second.max().y, 30);
    EXPECT_FLOAT_EQ(second.min.y - box.min.y, 50);
    EXPECT_FLOAT_EQ(first.center().x, box.center().x);
    EXPECT_FLOAT_EQ(second.center().x, box.center().x);
}

}  // namespace
}  // namespace scenes
