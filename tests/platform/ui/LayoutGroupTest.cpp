/*
 * Checks where layout groups place their children and at what moment, by reading world rectangles
 * around a frame step. A table of cases runs one row or column with three children of fixed sizes
 * through different padding, spacing, alignment and sizing flags. A fixture with a settled row
 * then covers rebuild timing and the refusal of a second group on the same object, and a last test
 * nests a column inside a row. Placement is deferred: a group's work shows after World::Step or a
 * forced rebuild, so several tests read a position before and after. World y grows upwards, so the
 * top edge is the highest y.
 */
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutSystem.h"
#include "platform/ui/UiScene.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace platform::ui {
namespace {

using testing::kFrame;
using testing::UiScene;

// Values for one child's LayoutElement, where -1 stands for a value the case leaves out. The cases
// fill this by position, so the field order matters: ElementSizes{50, -1, 150} is a minimum width
// of 50 and a preferred width of 150.
struct ElementSizes {
    float minWidth = -1, minHeight = -1, preferredWidth = -1, preferredHeight = -1, flexibleWidth = -1,
          flexibleHeight = -1;
};

// One row of the table, also filled by position, so a new field in the middle shifts the values of
// the cases below.
struct LayoutCase {
    const char* name;
    bool vertical;
    // The first number is the left inset and the third the top one: {10, 0, 5, 0} starts the row
    // at x = -150 + 10 = -140 and hangs it from y = 100 - 5 = 95.
    LayoutGroup::Padding padding;
    float spacing;
    TextAnchor alignment;
    bool controlWidth, controlHeight, expandWidth, expandHeight;
    std::vector<std::optional<ElementSizes>> elements;  // per child; children are 60x40, 80x50, 40x30
    std::vector<Rect> expected;  // world rectangles; the group spans (-150,-100)-(150,100)
};

class LayoutGroupPositionsTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutGroupPositionsTest, PlacesChildrenInTheLayoutPhase) {
    const LayoutCase& c = GetParam();
    UiScene scene;
    GameObject& container = scene.Panel("Container", scene.canvas, {}, {300, 200});
    // The two branches create unrelated component types, so the cast on the first gives the
    // conditional expression a common base reference to bind to.
    LayoutGroup& group = c.vertical ? static_cast<LayoutGroup&>(container.AddComponent<VerticalLayoutGroup>())
                                    : container.AddComponent<HorizontalLayoutGroup>();
    group.padding = c.padding;
    group.spacing = c.spacing;
    group.childAlignment = c.alignment;
    group.childControlWidth = c.controlWidth;
    group.childControlHeight = c.controlHeight;
    group.childForceExpandWidth = c.expandWidth;
    group.childForceExpandHeight = c.expandHeight;
    const Vector2 sizes[] = {{60, 40}, {80, 50}, {40, 30}};
    std::vector<GameObject*> children;
    for (size_t i = 0; i < 3; ++i) {
        GameObject& child = scene.Panel("Child", container, {}, sizes[i]);
        // An empty or short list, or an empty entry, leaves the child without a LayoutElement, so
        // the group finds no minimum, preferred or flexible size there.
        if (i < c.elements.size() && c.elements[i]) {
            const ElementSizes& e = *c.elements[i];
            auto& element = child.AddComponent<LayoutElement>();
            element.minWidth = e.minWidth;
            element.minHeight = e.minHeight;
            element.preferredWidth = e.preferredWidth;
            element.preferredHeight = e.preferredHeight;
            element.flexibleWidth = e.flexibleWidth;
            element.flexibleHeight = e.flexibleHeight;
        }
        children.push_back(&child);
    }
    // A 40x30 panel centred on the group starts at (-20, -15), so adding the group and the
    // children has moved nothing by itself.
    EXPECT_EQ(children[2]->rectTransform()->worldRect().min, Vector2(-20, -15));  // not laid out yet
    scene.world.Step(kFrame);
    // Each case must list three expected rectangles, since this loop indexes them without a check.
    for (size_t i = 0; i < 3; ++i) {
        Rect actual = children[i]->rectTransform()->worldRect();
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(actual.min.x, c.expected[i].min.x);
        EXPECT_FLOAT_EQ(actual.min.y, c.expected[i].min.y);
        EXPECT_FLOAT_EQ(actual.size.x, c.expected[i].size.x);
        EXPECT_FLOAT_EQ(actual.size.y, c.expected[i].size.y);
    }
}

// Shrinking case: the minimums add up to 150 and the preferred widths to 450, so a room of 300
// lies half-way and each child gets 100. Flexible column: 200 less 20 of padding and 10 of spacing
// leaves 170; the preferred heights use 150, and the other 20 lift the middle child from 60 to 80.
// Centred row: 180 of children and 20 of spacing leave 100, so the row starts 50 in, at -100. The
// case name ends up in the test name, so it must be unique and hold just letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutGroupPositionsTest,
    ::testing::Values(
        // Sizes kept: children in a row from the padded upper left corner.
        LayoutCase{"RowUpperLeftWithPadding",
                   false,
                   {10, 0, 5, 0},
                   5,
                   TextAnchor::UpperLeft,
                   false,
                   false,
                   false,
                   false,
                   {},
                   {{{-140, 55}, {60, 40}}, {{-75, 45}, {80, 50}}, {{10, 65}, {40, 30}}}},
        // Space left over and nothing flexible: the row as a whole is aligned.
        LayoutCase{"RowCentred",
                   false,
                   {},
                   10,
                   TextAnchor::MiddleCenter,
                   false,
                   false,
                   false,
                   false,
                   {},
                   {{{-100, -20}, {60, 40}}, {{-30, -25}, {80, 50}}, {{60, -15}, {40, 30}}}},
        // Driven widths with nothing preferred share the row equally.
        LayoutCase{"RowExpandedWidths",
                   false,
                   {},
                   0,
                   TextAnchor::UpperLeft,
                   true,
                   false,
                   true,
                   false,
                   {},
                   {{{-150, 60}, {100, 40}}, {{-50, 50}, {100, 50}}, {{50, 70}, {100, 30}}}},
        // Too little room: every child gets the same share between its minimum and preferred width.
        LayoutCase{"RowShrinksBetweenMinimumAndPreferred",
                   false,
                   {},
                   0,
                   TextAnchor::UpperLeft,
                   true,
                   false,
                   false,
                   false,
                   {ElementSizes{50, -1, 150}, ElementSizes{50, -1, 150}, ElementSizes{50, -1, 150}},
                   {{{-150, 60}, {100, 40}}, {{-50, 50}, {100, 50}}, {{50, 70}, {100, 30}}}},
        // Preferred heights, the surplus to the only flexible child; widths stretched across.
        LayoutCase{
            "ColumnWithFlexibleChild",
            true,
            {10, 10, 10, 10},
            5,
            TextAnchor::UpperLeft,
            true,
            true,
            true,
            false,
            {ElementSizes{-1, -1, -1, 50}, ElementSizes{-1, -1, -1, 60, -1, 1}, ElementSizes{-1, -1, -1, 40}},
            {{{-140, 40}, {280, 50}}, {{-140, -45}, {280, 80}}, {{-140, -90}, {280, 40}}}},
        LayoutCase{"ColumnLowerRight",
                   true,
                   {},
                   0,
                   TextAnchor::LowerRight,
                   false,
                   false,
                   false,
                   false,
                   {},
                   {{{90, -20}, {60, 40}}, {{70, -70}, {80, 50}}, {{110, -100}, {40, 30}}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& param) { return std::string(param.param.name); });

// A 300x100 row filled exactly by three 100x100 children, A, B and C, whose left edges settle at
// -150, -50 and 50.
class LayoutRebuildTest : public ::testing::Test {
  protected:
    LayoutRebuildTest() : row(scene.Panel("Row", scene.canvas, {}, {300, 100})) {
        auto& group = row.AddComponent<HorizontalLayoutGroup>();
        // With driving and expanding off the children keep their 100x100 size, so the tests see
        // changes of position alone.
        group.childControlWidth = group.childControlHeight = false;
        group.childForceExpandWidth = group.childForceExpandHeight = false;
        for (const char* name : {"A", "B", "C"}) {
            scene.Panel(name, row, {}, {100, 100});
        }
        // Runs the first layout, so each test starts from placed children with no rebuild pending
        // from the setup.
        scene.world.Step(kFrame);
    }
    float Left(const char* name) const { return row.Find(name)->rectTransform()->worldRect().min.x; }

    // Must stay above row, because members are initialised in declaration order and row is created
    // through the scene.
    UiScene scene;
    GameObject& row;
};

TEST_F(LayoutRebuildTest, ChangesApplyBeforeRenderingAndReadStaleUntilThen) {
    row.Find("A")->SetActive(false);
    EXPECT_FLOAT_EQ(Left("B"), -50);  // same frame: still where it was
    scene.world.Step(kFrame);
    EXPECT_FLOAT_EQ(Left("B"), -150);
    EXPECT_FLOAT_EQ(Left("C"), -50);

    // Skipped children leave their place to the next one.
    row.Find("B")->AddComponent<LayoutElement>().ignoreLayout = true;
    scene.world.Step(kFrame);
    EXPECT_FLOAT_EQ(Left("C"), -150);

    // A move by hand stays until something makes the group rebuild.
    row.Find("C")->rectTransform()->SetAnchoredPosition({500, -50});
    scene.world.Step(kFrame);
    // The group has anchored C to the row's upper left corner, so x = 500 counts from the left
    // edge: the centre lands at -150 + 500 = 350 and the left edge at 300.
    EXPECT_FLOAT_EQ(Left("C"), 300);
    row.GetComponent<LayoutGroup>()->MarkLayoutForRebuild();
    scene.world.Step(kFrame);
    EXPECT_FLOAT_EQ(Left("C"), -150);

    // A new child that reads exactly like the one it replaces still gets placed.
    scene.world.DestroyImmediate(*row.Find("C"));
    GameObject& fresh = scene.Panel("D", row, {900, -50}, {100, 100});
    // Gives the new child the same corner anchors a placed child has, so its anchors cannot tell
    // the group that it still needs placing.
    fresh.rectTransform()->SetAnchors({0, 1}, {0, 1});
    scene.world.Step(kFrame);
    EXPECT_FLOAT_EQ(Left("D"), -150);

    fresh.rectTransform()->SetAnchoredPosition({900, -50});
    // Moving D by hand requests no rebuild, but forcing one from the canvas reaches the row below
    // it and places D without a frame step.
    LayoutSystem::ForceRebuildLayoutImmediate(scene.canvas);
    EXPECT_FLOAT_EQ(Left("D"), -150);
}

TEST_F(LayoutRebuildTest, SecondGroupWorksOnlyOnceTheFirstIsGoneAtOnce) {
    // Has to exist before the second group is added, as the refusal is logged during AddComponent.
    log::Capture capture;
    LayoutGroup& horizontal = *row.GetComponent<LayoutGroup>();
    scene.world.Destroy(horizontal);  // deferred: still there when the next one is added
    auto& refused = row.AddComponent<VerticalLayoutGroup>();
    EXPECT_TRUE(refused.rejected());
    EXPECT_TRUE(capture.Contains(log::Level::Error, "already has a layout group"));
    // The step carries out the deferred destruction, yet the refused group does not take over: C
    // would have left x = 50 in a column.
    scene.world.Step(kFrame);
    EXPECT_FLOAT_EQ(Left("C"), 50);  // nobody rearranged the row

    // Immediate destruction leaves the object without a layout group before the next line adds
    // one, which is why this one is accepted.
    scene.world.DestroyImmediate(refused);
    auto& vertical = row.AddComponent<VerticalLayoutGroup>();
    vertical.childControlWidth = vertical.childControlHeight = false;
    vertical.childForceExpandWidth = vertical.childForceExpandHeight = false;
    EXPECT_FALSE(vertical.rejected());
    scene.world.Step(kFrame);
    // The column starts at the row's top edge, y = 50, and three kept heights of 100 bring the
    // last child down to 50 - 300 = -250, well outside the 100 high row.
    EXPECT_FLOAT_EQ(row.Find("C")->rectTransform()->worldRect().min.y, -250);
}

TEST(NestedLayoutTest, ColumnInsideARowIsSizedFromItsChildrenFirst) {
    // The lobby's page of one big card: a column of two small cards beside a big one.
    UiScene scene;
    GameObject& page = scene.Panel("One Big Page Right", scene.canvas, {}, {600, 400});
    auto& row = page.AddComponent<HorizontalLayoutGroup>();
    row.spacing = 20;
    row.childControlHeight = false;
    row.childForceExpandWidth = row.childForceExpandHeight = false;
    // The starting width of 10 matches no expected result, so the 200 checked below must come from
    // the layout.
    GameObject& column = scene.Panel("Vertical Spacing", page, {}, {10, 400});
    auto& stack = column.AddComponent<VerticalLayoutGroup>();
    stack.spacing = 10;
    stack.childControlWidth = stack.childControlHeight = false;
    stack.childForceExpandWidth = stack.childForceExpandHeight = false;
    GameObject& top = scene.Panel("Card 1", column, {}, {180, 150});
    GameObject& bottom = scene.Panel("Card 2", column, {}, {200, 150});
    GameObject& big = scene.Panel("Huge Card", page, {}, {250, 400});
    // The row drives widths and does not take a panel's current size as its preferred one, so the
    // big card has to state its 250.
    big.AddComponent<LayoutElement>().preferredWidth = 250;
    scene.world.Step(kFrame);

    EXPECT_FLOAT_EQ(column.rectTransform()->worldRect().size.x, 200);  // the widest card
    // The page spans x from -300 to 300 and y from -200 to 200. The first card hangs from the top
    // at 200 - 150 = 50, the second at 50 - 10 - 150 = -110, and the big card starts at -300 + 200
    // + 20 = -80. That last number depends on the column's width being known before the row places
    // its children, all within one step.
    EXPECT_EQ(top.rectTransform()->worldRect().min, Vector2(-300, 50));
    EXPECT_EQ(bottom.rectTransform()->worldRect().min, Vector2(-300, -110));
    EXPECT_EQ(big.rectTransform()->worldRect().min, Vector2(-80, -200));
}

}  // namespace
}  // namespace platform::ui
