/*
 * Checks how objects in a hierarchy get their world rectangles, order and active state from their
 * parents. A rectangle is placed by its anchors, which are fractions of the parent's rectangle,
 * then by pivot, anchored position and size delta; the first table varies these under a fixed
 * parent. The second table reads an item's world rectangle, changes something above it and reads
 * again. The rest covers conversions between the ways to state a position, sibling order and
 * reparenting.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/World.h"

namespace platform {
namespace {

// Anchors of 0 and 1 are the parent's lower left and upper right corners, with y pointing up. The
// expected rectangle is a minimum corner and a size, not two corners.
struct RectCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expectedWorld;  // parent is 1000 x 2000 centred on the origin
};

class RectTransformTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(RectTransformTest, ResolvesAgainstTheParentRectangle) {
    const RectCase& c = GetParam();
    World world;
    GameObject& parent = world.CreateObject("Canvas");
    parent.rectTransform()->SetSizeDelta({1000, 2000});
    RectTransform& rect = *world.CreateObject("Child", &parent).rectTransform();
    rect.SetAnchors(c.anchorMin, c.anchorMax);
    rect.SetPivot(c.pivot);
    rect.SetAnchoredPosition(c.anchoredPosition);
    rect.SetSizeDelta(c.sizeDelta);
    Rect world_rect = rect.worldRect();
    EXPECT_FLOAT_EQ(world_rect.min.x, c.expectedWorld.min.x);
    EXPECT_FLOAT_EQ(world_rect.min.y, c.expectedWorld.min.y);
    EXPECT_FLOAT_EQ(world_rect.size.x, c.expectedWorld.size.x);
    EXPECT_FLOAT_EQ(world_rect.size.y, c.expectedWorld.size.y);
}

// In OffsetFromCentre the anchor is the parent's centre (0, 0), so the pivot lands at (10, -20)
// and half the size back from it is (-90, -70). In OneScreenBelow the anchors run from -1 to 0 of
// the 2000 height, measured from the bottom at -1000, so the rectangle spans -3000 to -1000. In
// TopStripe the pivot is the top edge at 1000 and the height is 150, which puts the bottom at 850.
INSTANTIATE_TEST_SUITE_P(
    Layouts, RectTransformTest,
    ::testing::Values(
        // Equal anchors: the size delta is the size, the anchored position moves the pivot.
        RectCase{"CentredFixedSize",
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {0, 0},
                 {200, 100},
                 {{-100, -50}, {200, 100}}},
        RectCase{"OffsetFromCentre",
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {10, -20},
                 {200, 100},
                 {{-90, -70}, {200, 100}}},
        RectCase{"LowerLeftPivotAtLowerLeftAnchor",
                 {0, 0},
                 {0, 0},
                 {0, 0},
                 {0, 0},
                 {50, 60},
                 {{-500, -1000}, {50, 60}}},
        // Stretched anchors: the size delta is how much larger than the anchor area.
        RectCase{"FillsParent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {{-500, -1000}, {1000, 2000}}},
        RectCase{
            "FillsWithMargin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {{-480, -980}, {960, 1960}}},
        // One parent height below, as the off-screen slides use.
        RectCase{
            "OneScreenBelow", {0, -1}, {1, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {{-500, -3000}, {1000, 2000}}},
        RectCase{"TopStripe", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150}, {{-500, 850}, {1000, 150}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(TransformTest, OffsetsAndPositionsAgree) {
    World world;
    GameObject& parent = world.CreateObject("Canvas");
    parent.rectTransform()->SetSizeDelta({1000, 2000});
    GameObject& child = world.CreateObject("Child", &parent);
    RectTransform& rect = *child.rectTransform();
    rect.SetPivot({0, 1});
    rect.SetSizeDelta({300, 150});
    rect.SetAnchoredPosition({10, 20});
    // The pivot is the upper left corner at (10, 20), so the 300 x 150 size reaches right to 310
    // and down to -130.
    EXPECT_EQ(rect.offsetMin(), (Vector2{10, -130}));
    EXPECT_EQ(rect.offsetMax(), (Vector2{310, 20}));

    // SetPosition takes a world position, which equals the anchored position while the parent is
    // unscaled at the origin and the anchors are central. Scaling the parent by 2 then doubles the
    // world value.
    rect.SetPosition({100, 200, 0});
    EXPECT_EQ(rect.position(), (Vector3{100, 200, 0}));
    EXPECT_EQ(rect.anchoredPosition(), (Vector2{100, 200}));

    parent.transform().SetLocalScale({2, 2, 1});
    EXPECT_EQ(rect.position(), (Vector3{200, 400, 0}));
    EXPECT_EQ(rect.lossyScale(), (Vector3{2, 2, 1}));
}

// World values are kept between reads: every change above an object must still reach it.
struct ChangeAboveCase {
    const char* name;
    std::function<void(World&, GameObject& root, GameObject& panel, GameObject& item)> change;
    Rect expectedItem;
};

class ChangeAboveTest : public ::testing::TestWithParam<ChangeAboveCase> {};

TEST_P(ChangeAboveTest, ReachesTheWorldRectangleReadBefore) {
    const ChangeAboveCase& c = GetParam();
    World world;
    // A 1000 x 2000 root, a 200 x 100 panel in its centre, a 10 x 10 item on the panel's lower left
    // corner.
    GameObject& root = world.CreateObject("Root");
    root.rectTransform()->SetSizeDelta({1000, 2000});
    GameObject& panel = world.CreateObject("Panel", &root);
    panel.rectTransform()->SetSizeDelta({200, 100});
    GameObject& item = world.CreateObject("Item", &panel);
    RectTransform& rect = *item.rectTransform();
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0, 0});
    rect.SetSizeDelta({10, 10});
    // This read matters as well as the check: it makes the world values be kept, so a change that
    // failed to drop them would show up as the old rectangle below.
    ASSERT_EQ(rect.worldRect(), (Rect{{-100, -50}, {10, 10}}));

    c.change(world, root, panel, item);
    EXPECT_EQ(rect.worldRect(), c.expectedItem);
    // The item's pivot is its lower left corner, so its position equals the rectangle's minimum.
    EXPECT_EQ(rect.position(), (Vector3{c.expectedItem.min.x, c.expectedItem.min.y, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangeAboveTest,
    ::testing::Values(ChangeAboveCase{"MovingTheRoot",
                                      [](World&, GameObject& root, GameObject&, GameObject&) {
                                          root.transform().SetLocalPosition({30, 40, 0});
                                      },
                                      {{-70, -10}, {10, 10}}},
                      ChangeAboveCase{"ScalingTheRoot",
                                      [](World&, GameObject& root, GameObject&, GameObject&) {
                                          root.transform().SetLocalScale({2, 2, 1});
                                      },
                                      {{-200, -100}, {20, 20}}},
                      ChangeAboveCase{"ResizingThePanel",
                                      [](World&, GameObject&, GameObject& panel, GameObject&) {
                                          panel.rectTransform()->SetSizeDelta({400, 300});
                                      },
                                      {{-200, -150}, {10, 10}}},
                      ChangeAboveCase{"MovingThePanelsPivot",
                                      [](World&, GameObject&, GameObject& panel, GameObject&) {
                                          // The pivot stays at the root's centre, so the panel
                                          // shifts until its lower left corner is there.
                                          panel.rectTransform()->SetPivot({0, 0});
                                      },
                                      {{0, 0}, {10, 10}}},
                      ChangeAboveCase{"StretchingThePanel",
                                      [](World&, GameObject&, GameObject& panel, GameObject&) {
                                          // The size delta of 200 x 100 now adds to the full 1000
                                          // x 2000, giving 1200 x 2100 and a lower left corner at
                                          // (-600, -1050).
                                          panel.rectTransform()->SetAnchors({0, 0}, {1, 1});
                                      },
                                      {{-600, -1050}, {10, 10}}},
                      ChangeAboveCase{"MovingUnderAnotherParent",
                                      [](World& world, GameObject& root, GameObject&, GameObject& item) {
                                          // The new parent's rectangle is read before the move, so
                                          // its own values are already kept and the item must drop
                                          // its old ones because of SetParent alone. The item
                                          // keeps its anchors and ends on the new parent's lower
                                          // left corner: 300 - 25 and 400 - 25.
                                          GameObject& other = world.CreateObject("Other", &root);
                                          other.rectTransform()->SetAnchoredPosition({300, 400});
                                          other.rectTransform()->SetSizeDelta({50, 50});
                                          (void)other.rectTransform()->worldRect();
                                          item.SetParent(&other);
                                      },
                                      {{275, 375}, {10, 10}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(TransformTest, ChildrenKeepTheirOrderAndSiblingIndex) {
    World world;
    GameObject& parent = world.CreateObject("Parent");
    GameObject& a = world.CreateObject("A", &parent);
    GameObject& b = world.CreateObject("B", &parent);
    GameObject& c = world.CreateObject("C", &parent);
    // The order becomes C, A, B, and after the clamped move below C, B, A.
    c.SetAsFirstSibling();
    EXPECT_EQ(parent.GetChild(0), &c);
    EXPECT_EQ(a.GetSiblingIndex(), 1);
    a.SetSiblingIndex(99);  // clamped to the last place
    EXPECT_EQ(parent.GetChild(2), &a);
    EXPECT_EQ(b.GetSiblingIndex(), 1);

    GameObject& other = world.CreateObject("Other");
    b.SetParent(&other);
    EXPECT_EQ(parent.childCount(), 2u);
    EXPECT_EQ(other.Find("B"), &b);
    EXPECT_EQ(world.Find("Other/B"), &b);
    parent.SetParent(&c);  // into its own child: refused
    EXPECT_EQ(parent.parent(), nullptr);
}

TEST(TransformTest, MovingUnderAnInactiveParentDeactivates) {
    World world;
    GameObject& hidden = world.CreateObject("Hidden");
    hidden.SetActive(false);
    GameObject& object = world.CreateObject("Object");
    object.SetParent(&hidden);
    // SetParent leaves the object's own flag alone; only the answer for the hierarchy changes.
    EXPECT_TRUE(object.activeSelf());
    EXPECT_FALSE(object.activeInHierarchy());
}

}  // namespace
}  // namespace platform
