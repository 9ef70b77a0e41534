/*
 * Checks how a device's safe area, given in pixels, becomes anchors between 0 and 1 and how a
 * panel fitted to them covers the matching part of its canvas. The last test covers the source of
 * that area, the Screen, with its default, its override and the sizes it turns down.
 */
#include <gtest/gtest.h>

#include "platform/display/SafeArea.h"
#include "platform/display/Screen.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace platform::display {
namespace {

TEST(SafeArea, AnchorsAreTheAreaDividedByTheScreenSize) {
    struct Case {
        const char* what;
        Rect area;
        Vector2 screen;
        std::optional<SafeArea::Anchors> anchors;
    };
    // Min is position / screen and max is (position + size) / screen: 1800 / 1920 gives 0.9375,
    // and 108 / 1080 with 96 / 1920 gives (0.1, 0.05). A width of 0 yields no anchors even though
    // the height is usable.
    const Case cases[] = {
        {"whole screen", {{0, 0}, {1080, 1920}}, {1080, 1920}, SafeArea::Anchors{{0, 0}, {1, 1}}},
        {"notch at the top", {{0, 0}, {1080, 1800}}, {1080, 1920}, SafeArea::Anchors{{0, 0}, {1, 0.9375f}}},
        {"bar at the bottom, notch on the left",
         {{108, 96}, {972, 1824}},
         {1080, 1920},
         SafeArea::Anchors{{0.1f, 0.05f}, {1, 1}}},
        {"screen without size", {{0, 0}, {0, 0}}, {0, 1920}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<SafeArea::Anchors> anchors = SafeArea::AnchorsFor(c.area, c.screen);
        ASSERT_EQ(anchors.has_value(), c.anchors.has_value());
        if (anchors) {
            EXPECT_FLOAT_EQ(anchors->min.x, c.anchors->min.x);
            EXPECT_FLOAT_EQ(anchors->min.y, c.anchors->min.y);
            EXPECT_FLOAT_EQ(anchors->max.x, c.anchors->max.x);
            EXPECT_FLOAT_EQ(anchors->max.y, c.anchors->max.y);
        }
    }
}

TEST(SafeArea, FittedPanelCoversTheSafePartOfItsCanvas) {
    World world;
    Screen& screen = world.AddSystem<Screen>();
    screen.SetResolution(540, 960);
    screen.SetSafeArea({{0, 48}, {540, 852}});  // 48 pixels of bar below, 60 of notch above
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.rectTransform()->SetSizeDelta({1080, 1920});
    GameObject& panel = world.CreateObject("Panel", &canvas);
    // Offsets that Fit has to reset; left in place they would shift and resize the panel relative
    // to its anchors.
    panel.rectTransform()->SetAnchoredPosition({30, 40});
    panel.rectTransform()->SetSizeDelta({-10, 25});

    SafeArea::Fit(*panel.rectTransform(), screen);
    EXPECT_EQ(panel.rectTransform()->anchoredPosition(), (Vector2{0, 0}));
    EXPECT_EQ(panel.rectTransform()->sizeDelta(), (Vector2{0, 0}));
    Rect area = panel.rectTransform()->worldRect();
    EXPECT_FLOAT_EQ(area.min.x, -540);
    // The canvas is centred, so its lower edge is at -960. The bar takes 48 / 960 = 0.05 of the
    // height, which is 96 of 1920 units, and the 852 safe pixels become 1704 units.
    EXPECT_FLOAT_EQ(area.min.y, -960 + 96);
    EXPECT_FLOAT_EQ(area.size.x, 1080);
    EXPECT_FLOAT_EQ(area.size.y, 1704);
}

TEST(Screen, SafeAreaIsTheWholeScreenUntilSetAndBadSizesAreRefused) {
    World world;
    Screen& screen = world.AddSystem<Screen>();
    screen.SetResolution(720, 1280);
    EXPECT_EQ(screen.safeArea(), (Rect{{0, 0}, {720, 1280}}));
    screen.SetSafeArea({{0, 0}, {720, 1200}});
    screen.SetResolution(1440, 2560);
    EXPECT_EQ(screen.safeArea(), (Rect{{0, 0}, {720, 1200}})) << "the device's report stands until replaced";
    screen.ClearSafeArea();
    EXPECT_EQ(screen.safeArea(), (Rect{{0, 0}, {1440, 2560}}));

    log::Capture capture;
    // A refused value leaves the former one standing: the width stays 1440 although only the 0 in
    // this pair is bad, and the dpi stays 0. Each refusal logs one line.
    screen.SetResolution(0, 100);
    screen.SetDpi(-1);
    EXPECT_EQ(screen.width(), 1440);
    EXPECT_EQ(screen.dpi(), 0);
    EXPECT_EQ(capture.Count("refused"), 2U);
}

}  // namespace
}  // namespace platform::display
