/*
 * Checks two helpers that move an object within the hierarchy: one changes its place among its
 * siblings, the other gives it a new parent. The tests build a row of four children and compare
 * their order as a string of names. Both helpers act at once, so no frame is run.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/ui/SetRectParent.h"
#include "app/ui/SetSiblingIndex.h"
#include "platform/engine/World.h"

namespace app {
namespace {

using platform::GameObject;

// Joins the children's names in sibling order, so a fresh Row reads "ABCD".
std::string Order(const GameObject& parent) {
    std::string order;
    for (const auto& child : parent.children()) {
        order += child->name();
    }
    return order;
}

// The children are created in alphabetical order, which is also their starting sibling order.
struct Row {
    platform::World world;
    GameObject& parent = world.CreateObject("Row");
    GameObject& a = world.CreateObject("A", &parent);
    GameObject& b = world.CreateObject("B", &parent);
    GameObject& c = world.CreateObject("C", &parent);
    GameObject& d = world.CreateObject("D", &parent);
};

TEST(SetSiblingIndexTest, MovesRelativeToAnotherSiblingAndStopsAtTheEnds) {
    struct Case {
        const char* what;
        char moved;
        bool before;
        char other;
        const char* order;
    };
    // The target is the other object's index at the time of the call, minus or plus one, held
    // within the row. D before C: C is at 2, so D goes to 1 and the row reads "ADBC". A after B: B
    // is at 1, so A goes to 2, which gives "BCAD".
    const Case cases[] = {
        // Before the first: index 0, not -1.
        {"before the first", 'C', true, 'A', "CABD"},
        {"before the first, being first", 'A', true, 'A', "ABCD"},
        {"before one in the middle", 'D', true, 'C', "ADBC"},
        // After the last: the last place, not past it.
        {"after the last", 'A', false, 'D', "BCDA"},
        {"after the last, being last", 'D', false, 'D', "ABCD"},
        {"after one in the middle", 'A', false, 'B', "BCAD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Row row;
        // Looks a child up by its one-letter name. The result is dereferenced unchecked, so the
        // table may use only A to D.
        auto object = [&row](char name) -> GameObject& {
            return *row.parent.FindChild(std::string(1, name));
        };
        auto& mover = object(c.moved).AddComponent<SetSiblingIndex>();
        if (c.before) {
            mover.SetToIndexBefore(object(c.other));
        } else {
            mover.SetToIndexAfter(object(c.other));
        }
        EXPECT_EQ(Order(row.parent), c.order);
    }
}

TEST(SetRectParentTest, MovesTheObjectUnderTheNewParentKeepingItsLocalValues) {
    Row row;
    GameObject& other = row.world.CreateObject("Other");
    row.b.rectTransform()->SetAnchoredPosition({12, 34});
    row.b.AddComponent<SetRectParent>().Set(other);
    EXPECT_EQ(row.b.parent(), &other);
    EXPECT_EQ(Order(row.parent), "ACD");
    // The local position is carried over unchanged rather than recalculated to hold the object's
    // place in the world.
    EXPECT_EQ(row.b.rectTransform()->anchoredPosition(), (platform::Vector2{12, 34}));
}

}  // namespace
}  // namespace app
