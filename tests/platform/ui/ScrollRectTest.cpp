#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiScene.h"

namespace platform::ui {
namespace {

using testing::kFrame;
using testing::UiScene;

// A 400 x 400 viewport at the origin over a strip of content three viewports wide, left-aligned.
class ScrollRectTest : public ::testing::Test {
  protected:
    ScrollRectTest() {
        GameObject& view = scene.Panel("Pages", scene.canvas, {}, {400, 400});
        view.AddComponent<Image>();
        scroll = &view.AddComponent<ScrollRect>();
        scroll->vertical = false;
        GameObject& strip = scene.Panel("Content", view, {400, 0}, {1200, 400});
        scroll->content = &strip;
        card = &scene.MakeButton("Card", strip, {-400, 0});
        card->onClick.AddListener([this] { ++clicks; });
        scroll->onValueChanged.AddListener([this](Vector2 position) { positions.push_back(position.x); });
        scene.world.Step(kFrame);
    }
    float ContentLeft() const { return scroll->content->rectTransform()->worldRect().min.x; }

    UiScene scene;
    ScrollRect* scroll = nullptr;
    Button* card = nullptr;
    int clicks = 0;
    std::vector<float> positions;
};

TEST_F(ScrollRectTest, NormalisedPositionMovesTheContentAndIsReportedOncePerFrame) {
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);
    scroll->SetHorizontalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(ContentLeft(), -1000);  // right edges meet
    scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_TRUE(positions.empty());
    scene.world.Step(kFrame);
    EXPECT_EQ(positions, std::vector<float>{0.5f});
    scene.world.Step(kFrame);
    EXPECT_EQ(positions.size(), 1u);

    // Content moved past an end by code is brought back in the next frame.
    scroll->content->rectTransform()->SetAnchoredPosition({900, 0});
    scene.world.Step(kFrame);
    EXPECT_FLOAT_EQ(ContentLeft(), -200);
    EXPECT_FLOAT_EQ(positions.back(), 0);
}

TEST_F(ScrollRectTest, WheelOverTheViewScrollsAndStopsAtTheEnds) {
    // A horizontal strip takes a sideways wheel; a turn to the right shows what is to the right.
    scroll->scrollSensitivity = 100;
    scene.events.Scroll(scene.Screen({-50, 0}), {1, 0});
    scene.world.Step(kFrame);
    EXPECT_FLOAT_EQ(ContentLeft(), -300);
    scene.events.Scroll(scene.Screen({-50, 0}), {50, 0});
    scene.world.Step(kFrame);
    EXPECT_FLOAT_EQ(ContentLeft(), -1000);
    // Outside the view the wheel reaches nothing.
    scene.events.Scroll(scene.Screen({450, 0}), {-50, 0});
    scene.world.Step(kFrame);
    EXPECT_FLOAT_EQ(ContentLeft(), -1000);
}

TEST_F(ScrollRectTest, DraggingACardScrollsInsteadOfClicking) {
    scene.events.PointerDown(scene.Screen({-50, 0}));
    scene.events.PointerMove(scene.Screen({-55, 0}));  // within the drag threshold: still a tap
    scene.world.Step(kFrame);
    EXPECT_FLOAT_EQ(ContentLeft(), -200);
    EXPECT_TRUE(card->IsPressed());

    scene.events.PointerMove(scene.Screen({-150, 0}));
    scene.events.PointerMove(scene.Screen({-250, 0}));
    scene.events.PointerUp(scene.Screen({-250, 0}));
    scene.world.Step(kFrame);
    EXPECT_FLOAT_EQ(ContentLeft(), -400);
    EXPECT_FALSE(card->IsPressed());
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.25f);

    // Dragging right from the left end goes nowhere.
    scene.events.PointerDown(scene.Screen({0, 0}));
    scene.events.PointerMove(scene.Screen({600, 0}));
    scene.events.PointerUp(scene.Screen({600, 0}));
    scene.world.Step(kFrame);
    EXPECT_FLOAT_EQ(ContentLeft(), -200);
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace platform::ui
