/*
 * Checks that a box collider fitted to its object's rectangle covers that rectangle in world
 * space, and that fitting fails on an object without one. Each case builds a fresh world with a
 * parent and a child, fits the child's box and compares the collider's bounds with the rectangle's
 * own world bounds, so no expected coordinates need to be written down.
 */
#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsSystem2D.h"

namespace platform::physics {
namespace {

TEST(BoxCollider2D, FittedBoxCoversTheRectangleWhateverItsPivotScaleAndParent) {
    struct Case {
        const char* what;
        Vector2 pivot;
        Vector3 parentScale;
        Vector2 parentPosition;
    };
    // The scaled parent turns the 150 x 150 row into 300 x 75. The mirrored one swaps left and
    // right, so both sides must order their corners alike to agree.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {1, 1, 1}, {0, 0}},
        {"pivot at the top", {0.5f, 1}, {1, 1, 1}, {0, 0}},
        {"pivot at the lower left, moved parent", {0, 0}, {1, 1, 1}, {30, -40}},
        {"scaled parent", {0.25f, 0.75f}, {2, 0.5f, 1}, {10, 10}},
        {"mirrored parent", {0.5f, 1}, {-1, 1, 1}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        world.AddSystem<PhysicsSystem2D>();
        GameObject& parent = world.CreateObject("Parent");
        parent.rectTransform()->SetAnchoredPosition(c.parentPosition);
        parent.transform().SetLocalScale(c.parentScale);
        GameObject& row = world.CreateObject("Row", &parent);
        RectTransform& rect = *row.rectTransform();
        rect.SetPivot(c.pivot);
        rect.SetSizeDelta({150, 150});
        rect.SetAnchoredPosition({7, -225});
        auto& box = row.AddComponent<BoxCollider2D>();
        ASSERT_TRUE(box.FitToRect());
        Rect expected = rect.worldRect();
        Rect bounds = box.bounds();
        EXPECT_FLOAT_EQ(bounds.min.x, expected.min.x);
        EXPECT_FLOAT_EQ(bounds.min.y, expected.min.y);
        EXPECT_FLOAT_EQ(bounds.size.x, expected.size.x);
        EXPECT_FLOAT_EQ(bounds.size.y, expected.size.y);
    }
}

TEST(BoxCollider2D, FittingWithoutARectangleFailsAndSaysWhy) {
    log::Capture capture;
    World world;
    // Needed for the log check below: a collider in a world without physics logs an error naming
    // its object too.
    world.AddSystem<PhysicsSystem2D>();
    auto& box = world.CreateObject("Plain", nullptr, TransformKind::Plain).AddComponent<BoxCollider2D>();
    // A size set by hand shows that a failed fit leaves the box as it was.
    box.SetSize({4, 6});
    EXPECT_FALSE(box.FitToRect());
    EXPECT_EQ(box.size(), (Vector2{4, 6}));
    EXPECT_TRUE(capture.Contains(log::Level::Error, "Plain"));
}

}  // namespace
}  // namespace platform::physics
