/*
 * Checks which pairs of 2D colliders the physics system reports as touching, when it notices, and
 * in what order it tells their objects. Tests place boxes, step a World by hand and read the
 * journal that probe components write. A contact needs overlapping boxes, at least one trigger and
 * at least one body, and the two must not share a body. Later tests cover colliders that go away,
 * clones, hooks that destroy, and fast rows, and one compares the system's answer with a plain
 * check of each pair after every step.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsSystem2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace platform::physics {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One fixed step per frame.
constexpr double kStepFrame = 0.02;

// Records "label.Enter(other)", "label.Stay(other)", "label.Exit(other)", naming the other collider's
// object.
class ContactProbe : public Behaviour<ContactProbe> {
  public:
    // The probe holds a pointer to the test's journal, so a clone of it writes to the same journal
    // and under the same label.
    ContactProbe(std::vector<std::string>& journal, std::string label)
        : journal_(&journal), label_(std::move(label)) {}

  protected:
    void OnTriggerEnter2D(Collider2D& other) override { Note("Enter", other); }
    void OnTriggerStay2D(Collider2D& other) override { Note("Stay", other); }
    void OnTriggerExit2D(Collider2D& other) override { Note("Exit", other); }

  private:
    void Note(const char* what, Collider2D& other) {
        // The other object's name is read at the moment of the call, whereas the label was fixed
        // when the probe was made.
        journal_->push_back(label_ + "." + what + "(" + other.name() + ")");
    }

    std::vector<std::string>* journal_;
    std::string label_;
};

class PhysicsSystem2DTest : public ::testing::Test {
  protected:
    // A box of the given size at (x, y), optionally with a body of its own, and a probe.
    GameObject& Box(const std::string& name, float x, float y, Vector2 size, bool trigger, bool body,
                    GameObject* parent = nullptr) {
        // A plain transform has no rectangle, so the position is just the local one and the size
        // comes from the collider alone.
        GameObject& object = world.CreateObject(name, parent, TransformKind::Plain);
        object.transform().SetLocalPosition({x, y});
        if (body) {
            object.AddComponent<Rigidbody2D>();
        }
        auto& box = object.AddComponent<BoxCollider2D>();
        box.SetSize(size);
        box.SetTrigger(trigger);
        // Sits on the collider's own object, so it hears the contacts directly and not by way of a
        // body further up.
        object.AddComponent<ContactProbe>(journal, name);
        return object;
    }
    // The position is local: for a child it counts from its parent, for a root object from the
    // origin.
    static void MoveTo(GameObject& object, float x, float y) { object.transform().SetLocalPosition({x, y}); }
    std::vector<std::string> Take() { return std::exchange(journal, {}); }

    World world;
    // Bound while the fixture is built, so the system is in the world before Box() adds the first
    // collider. It has to stay below world, from which it is initialised.
    PhysicsSystem2D& physics = world.AddSystem<PhysicsSystem2D>();
    std::vector<std::string> journal;
};

TEST_F(PhysicsSystem2DTest, ContactsFollowTheTransformsAtFixedStepsOnly) {
    // Created before Mover, and its side of each contact is told first throughout this test.
    Box("Zone", 0, 0, {10, 10}, true, false);
    GameObject& mover = Box("Mover", 100, 0, {10, 10}, false, true);
    // The first step runs with the boxes far apart, so the contact that follows comes from the
    // move alone.
    world.Step(kStepFrame);

    // Zone spans -5 to 5 and Mover now 0 to 10 along x, an overlap of 5.
    MoveTo(mover, 5, 0);
    EXPECT_THAT(journal, IsEmpty()) << "a move is seen at the next step, not at once";
    world.Step(kStepFrame);
    EXPECT_THAT(Take(), ElementsAre("Zone.Enter(Mover)", "Mover.Enter(Zone)"));
    world.Step(kStepFrame);
    EXPECT_THAT(Take(), ElementsAre("Zone.Stay(Mover)", "Mover.Stay(Zone)"));

    // A frame too short for a step evaluates nothing; nor does a stopped clock.
    world.Step(0.005);
    EXPECT_THAT(Take(), IsEmpty());
    world.time().SetTimeScale(0);
    MoveTo(mover, 100, 0);
    world.RunFrames(5, kStepFrame);
    EXPECT_THAT(Take(), IsEmpty());
    // While the clock stands still the system keeps the result of its last step: the pair counts
    // as touching although the boxes are already 100 apart. The exit comes with the first step
    // after the clock runs again.
    EXPECT_TRUE(physics.IsTouching(*mover.GetComponent<Collider2D>(),
                                   *world.Find("Zone")->GetComponent<Collider2D>()));

    world.time().SetTimeScale(1);
    world.Step(kStepFrame);
    EXPECT_THAT(Take(), ElementsAre("Zone.Exit(Mover)", "Mover.Exit(Zone)"));
    EXPECT_EQ(physics.contactCount(), 0U);
}

TEST_F(PhysicsSystem2DTest, PairsNeedABodyAndATriggerAndMustOverlap) {
    struct Case {
        const char* what;
        // Trigger and body may sit on the same box or be split over the pair: in the second case A
        // brings the trigger and B the body.
        bool firstTrigger, firstBody, secondTrigger, secondBody;
        float secondX;  // the first box spans -5..5
        bool contact;
    };
    // At 9.9 the second box spans 4.9 to 14.9 and reaches 0.1 into the first, which is a contact.
    // At 10 it begins exactly where the first ends, and a shared edge is none.
    const Case cases[] = {
        {"trigger with body, plain trigger", true, true, true, false, 0, true},
        {"trigger without body, solid with body", true, false, false, true, 0, true},
        {"two solids with bodies", false, true, false, true, 0, false},
        {"two triggers, no body", true, false, true, false, 0, false},
        {"overlapping by a sliver", true, true, true, false, 9.9f, true},
        {"touching edges only", true, true, true, false, 10, false},
        {"apart", true, true, true, false, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A world for each case, so that boxes of an earlier case cannot take part. The probes
        // write to this case's own list and not to the fixture's journal.
        World local;
        local.AddSystem<PhysicsSystem2D>();
        std::vector<std::string> seen;
        auto make = [&](const char* name, float x, bool trigger, bool body) {
            GameObject& object = local.CreateObject(name, nullptr, TransformKind::Plain);
            object.transform().SetLocalPosition({x, 0});
            if (body) {
                object.AddComponent<Rigidbody2D>();
            }
            object.AddComponent<BoxCollider2D>().SetSize({10, 10});
            object.GetComponent<BoxCollider2D>()->SetTrigger(trigger);
            object.AddComponent<ContactProbe>(seen, name);
        };
        make("A", 0, c.firstTrigger, c.firstBody);
        make("B", c.secondX, c.secondTrigger, c.secondBody);
        local.Step(kStepFrame);
        if (c.contact) {
            EXPECT_THAT(seen, ElementsAre("A.Enter(B)", "B.Enter(A)"));
        } else {
            EXPECT_THAT(seen, IsEmpty());
        }
    }
}

TEST_F(PhysicsSystem2DTest, CollidersOfOneBodyIgnoreEachOtherAndAnUnsimulatedBodyTakesItsCollidersOut) {
    GameObject& strip = world.CreateObject("Strip", nullptr, TransformKind::Plain);
    auto& body = strip.AddComponent<Rigidbody2D>();
    // The strip has a body and a probe but no collider, so whatever it notes has reached it
    // through its body.
    strip.AddComponent<ContactProbe>(journal, "Strip");
    // RowA covers y from -5 to 5 and RowB from 0 to 10, so the two overlap, but both hang on the
    // strip's body and make no contact. Line covers 1.5 to 2.5 and crosses both, which gives two
    // contacts with three listeners each.
    Box("RowA", 0, 0, {10, 10}, true, false, &strip);
    Box("RowB", 0, 5, {10, 10}, true, false, &strip);
    Box("Line", 0, 2, {20, 1}, true, false);
    world.Step(kStepFrame);
    // The body's object hears about its colliders' contacts, after each collider's own object.
    EXPECT_THAT(Take(), ElementsAre("RowA.Enter(Line)", "Strip.Enter(Line)", "Line.Enter(RowA)",
                                    "RowB.Enter(Line)", "Strip.Enter(Line)", "Line.Enter(RowB)"));

    // Switching the body off keeps the colliders and their positions, yet ends both contacts at
    // the next step, with the same listeners in the same order as for the enters. The step after
    // that shows that the exits are told only once.
    body.SetSimulated(false);
    world.Step(kStepFrame);
    EXPECT_THAT(Take(), ElementsAre("RowA.Exit(Line)", "Strip.Exit(Line)", "Line.Exit(RowA)",
                                    "RowB.Exit(Line)", "Strip.Exit(Line)", "Line.Exit(RowB)"));
    world.Step(kStepFrame);
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(PhysicsSystem2DTest, ContactsFollowMovesAndBodiesAboveTheCollider) {
    Box("Zone", 100, 0, {10, 10}, true, false);
    GameObject& strip = world.CreateObject("Strip", nullptr, TransformKind::Plain);
    GameObject& row = Box("Row", 0, 0, {10, 10}, true, false, &strip);
    world.Step(kStepFrame);
    // Added above a collider that has already been through a step, so the row's body must be
    // looked up again and cannot be settled once when the collider is made.
    strip.AddComponent<Rigidbody2D>();
    world.Step(kStepFrame);
    EXPECT_THAT(Take(), IsEmpty()) << "far apart";

    // Only the parent moves; the row's box goes with it.
    MoveTo(strip, 100, 0);
    world.Step(kStepFrame);
    EXPECT_THAT(Take(), ElementsAre("Zone.Enter(Row)", "Row.Enter(Zone)"));

    // Under a parent without a body the row has none, and two body-less shapes never touch.
    GameObject& loose = world.CreateObject("Loose", nullptr, TransformKind::Plain);
    // Loose stands where the strip stands, so the row still overlaps the zone after it changes
    // parent, and only the loss of its body ends the contact.
    MoveTo(loose, 100, 0);
    row.SetParent(&loose);
    world.Step(kStepFrame);
    EXPECT_THAT(Take(), ElementsAre("Zone.Exit(Row)", "Row.Exit(Zone)"));
    // From here on nothing moves: giving the parent a body begins the contact, and destroying just
    // that component ends it.
    loose.AddComponent<Rigidbody2D>();
    world.Step(kStepFrame);
    EXPECT_THAT(Take(), ElementsAre("Zone.Enter(Row)", "Row.Enter(Zone)"));
    world.DestroyImmediate(*loose.GetComponent<Rigidbody2D>());
    world.Step(kStepFrame);
    EXPECT_THAT(Take(), ElementsAre("Zone.Exit(Row)", "Row.Exit(Zone)"));
}

// Steps in which nothing moves reuse the last overlaps; whatever else shapes a contact must still
// be seen at the first step after it changes, however long the quiet before it.
TEST_F(PhysicsSystem2DTest, AChangeAfterQuietStepsIsSeenAtTheNextStep) {
    struct Case {
        const char* what;
        // Starts 100 units right of a zone at the origin, under a parent "Strip" with a body.
        std::function<void(GameObject& strip, GameObject& row)> change;
    };
    // Each change brings the row to the zone, which spans -5 to 5, by a different route: its own
    // position, an ancestor's position or scale, the size or offset of its box, or its parent. An
    // overlap kept from earlier steps is out of date after any of them.
    const Case cases[] = {
        {"the row moves",
         [](GameObject&, GameObject& row) {
             MoveTo(row, 0, 0);
         }},
        {"an ancestor moves",
         [](GameObject& strip, GameObject&) {
             // The strip at -100 and the row at 100 within it add up to 0.
             MoveTo(strip, -100, 0);
         }},
        {"an ancestor grows",
         [](GameObject& strip, GameObject&) {
             // The scale also applies to the row's distance from the strip: 100 becomes 1, and the
             // box shrinks from 10 to 0.1 wide, which lies well inside the zone.
             strip.transform().SetLocalScale({0.01f, 1, 1});
         }},
        {"the row's box grows",
         [](GameObject&, GameObject& row) {
             // Centred on 100 and 250 wide, the box spans -25 to 225 and so covers the zone
             // without moving.
             row.GetComponent<BoxCollider2D>()->SetSize({250, 10});
         }},
        {"the row's box shifts",
         [](GameObject&, GameObject& row) {
             // The object stays at 100 while the centre of its box goes to 100 - 100 = 0.
             row.GetComponent<BoxCollider2D>()->SetOffset({-100, 0});
         }},
        {"the row moves to another parent",
         [](GameObject&, GameObject& row) {
             GameObject& other = row.world().CreateObject("Other", nullptr, TransformKind::Plain);
             other.AddComponent<Rigidbody2D>();
             // The row keeps its local 100 under the new parent, so it lands at 0. The parent
             // needs a body of its own, as neither the row nor the zone has one.
             MoveTo(other, -100, 0);
             row.SetParent(&other);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World local;
        local.AddSystem<PhysicsSystem2D>();
        std::vector<std::string> seen;
        GameObject& zone = local.CreateObject("Zone", nullptr, TransformKind::Plain);
        zone.AddComponent<BoxCollider2D>().SetSize({10, 10});
        zone.GetComponent<BoxCollider2D>()->SetTrigger(true);
        GameObject& strip = local.CreateObject("Strip", nullptr, TransformKind::Plain);
        strip.AddComponent<Rigidbody2D>();
        GameObject& row = local.CreateObject("Row", &strip, TransformKind::Plain);
        MoveTo(row, 100, 0);
        row.AddComponent<BoxCollider2D>().SetSize({10, 10});
        row.AddComponent<ContactProbe>(seen, "Row");
        // Five steps without a change, so that the last overlaps are there to be reused. The
        // assertion after them makes sure that the contact seen later is due to the change.
        local.RunFrames(5, kStepFrame);
        ASSERT_THAT(seen, IsEmpty());
        c.change(strip, row);
        local.Step(kStepFrame);
        EXPECT_THAT(seen, ElementsAre("Row.Enter(Zone)"));
        // Nothing moves in these two steps, but each still owes the pair a Stay.
        local.RunFrames(2, kStepFrame);
        EXPECT_THAT(seen, ElementsAre("Row.Enter(Zone)", "Row.Stay(Zone)", "Row.Stay(Zone)"))
            << "a quiet contact stays";
    }

    // Settings that end a contact rather than begin one.
    World local;
    local.AddSystem<PhysicsSystem2D>();
    std::vector<std::string> seen;
    GameObject& zone = local.CreateObject("Zone", nullptr, TransformKind::Plain);
    auto& zoneBox = zone.AddComponent<BoxCollider2D>();
    zoneBox.SetSize({10, 10});
    zoneBox.SetTrigger(true);
    // Both boxes stay at the origin and overlap from start to end, so only the settings below
    // decide whether there is a contact.
    GameObject& row = local.CreateObject("Row", nullptr, TransformKind::Plain);
    auto& body = row.AddComponent<Rigidbody2D>();
    row.AddComponent<BoxCollider2D>().SetSize({10, 10});
    row.AddComponent<ContactProbe>(seen, "Row");
    local.RunFrames(3, kStepFrame);
    // The three steps before this gave an Enter and two Stays. Without its trigger flag the zone
    // leaves the pair with no trigger at all, which brings the first Exit. Setting it again starts
    // a second round of Enter, Stay, Stay, which ends when the body is no longer simulated.
    zoneBox.SetTrigger(false);
    local.Step(kStepFrame);
    zoneBox.SetTrigger(true);
    local.RunFrames(3, kStepFrame);
    body.SetSimulated(false);
    local.RunFrames(3, kStepFrame);
    EXPECT_THAT(seen, ElementsAre("Row.Enter(Zone)", "Row.Stay(Zone)", "Row.Stay(Zone)", "Row.Exit(Zone)",
                                  "Row.Enter(Zone)", "Row.Stay(Zone)", "Row.Stay(Zone)", "Row.Exit(Zone)"));
}

TEST_F(PhysicsSystem2DTest, EachStepDeliversExitsThenEntersThenStaysInContactOrder) {
    GameObject& zone = Box("Zone", 0, 0, {10, 10}, true, false);
    zone.GetComponent<ContactProbe>()->SetEnabled(false);  // disabled components hear contacts too
    // A, B and C are solid and carry bodies, so they make no contacts with one another, not even
    // while they all stand at 100. Every note in this test is about the zone and one of them.
    GameObject& a = Box("A", 100, 0, {2, 2}, false, true);
    GameObject& b = Box("B", 100, 0, {2, 2}, false, true);
    GameObject& c = Box("C", 100, 0, {2, 2}, false, true);
    world.Step(kStepFrame);

    // The order of contact is C, A, B while the order of creation is A, B, C, so the two cannot be
    // mistaken for each other in the results below.
    MoveTo(c, 0, 0);
    world.Step(kStepFrame);
    EXPECT_THAT(Take(), ElementsAre("Zone.Enter(C)", "C.Enter(Zone)"));

    MoveTo(a, 0, 0);
    world.Step(kStepFrame);
    EXPECT_THAT(Take(), ElementsAre("Zone.Enter(A)", "A.Enter(Zone)", "Zone.Stay(C)", "C.Stay(Zone)"));

    // C's contact is older than A's although A was created first.
    MoveTo(b, 0, 0);
    world.Step(kStepFrame);
    EXPECT_THAT(Take(), ElementsAre("Zone.Enter(B)", "B.Enter(Zone)", "Zone.Stay(C)", "C.Stay(Zone)",
                                    "Zone.Stay(A)", "A.Stay(Zone)"));

    // Two steps pass before the journal is read. In the first C and B leave, C before B because
    // its contact is the older one, and A stays. In the second A leaves before C enters, although
    // C was moved first.
    MoveTo(b, 100, 0);
    MoveTo(c, 100, 0);
    world.Step(kStepFrame);
    MoveTo(c, 0, 0);
    MoveTo(a, 100, 0);
    world.Step(kStepFrame);
    EXPECT_THAT(Take(), ElementsAre("Zone.Exit(C)", "C.Exit(Zone)", "Zone.Exit(B)", "B.Exit(Zone)",
                                    "Zone.Stay(A)", "A.Stay(Zone)",  // first step
                                    "Zone.Exit(A)", "A.Exit(Zone)", "Zone.Enter(C)", "C.Enter(Zone)"));
}

TEST_F(PhysicsSystem2DTest, ColliderThatGoesAwayEndsItsContactsWithAnExit) {
    struct Case {
        const char* what;
        std::function<void(World&, GameObject&)> act;
        bool exitAtOnce;  // else at the next frame (a deferred destroy's flush)
    };
    const Case cases[] = {
        {"object deactivated", [](World&, GameObject& row) { row.SetActive(false); }, true},
        {"parent deactivated", [](World&, GameObject& row) { row.parent()->SetActive(false); }, true},
        {"collider disabled",
         [](World&, GameObject& row) { row.GetComponent<Collider2D>()->SetEnabled(false); }, true},
        {"collider destroyed at once",
         [](World& w, GameObject& row) { w.DestroyImmediate(*row.GetComponent<Collider2D>()); }, true},
        {"object destroyed at once", [](World& w, GameObject& row) { w.DestroyImmediate(row); }, true},
        {"object destroyed", [](World& w, GameObject& row) { w.Destroy(row); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World local;
        auto& system = local.AddSystem<PhysicsSystem2D>();
        std::vector<std::string> seen;
        GameObject& strip = local.CreateObject("Strip", nullptr, TransformKind::Plain);
        // The body is on the parent, so the cases can take away the row's collider, or the whole
        // row, and leave the body in place.
        strip.AddComponent<Rigidbody2D>();
        GameObject& row = local.CreateObject("Row", &strip, TransformKind::Plain);
        row.AddComponent<BoxCollider2D>().SetSize({10, 10});
        row.AddComponent<ContactProbe>(seen, "Row");
        GameObject& line = local.CreateObject("Line", nullptr, TransformKind::Plain);
        // Only the trigger flag is set; the box's initial size at the origin already overlaps the
        // row.
        line.AddComponent<BoxCollider2D>().SetTrigger(true);
        line.AddComponent<ContactProbe>(seen, "Line");
        local.Step(kStepFrame);
        ASSERT_THAT(seen, ElementsAre("Row.Enter(Line)", "Line.Enter(Row)"));
        seen.clear();

        c.act(local, row);
        if (!c.exitAtOnce) {
            // A plain Destroy tells nobody anything until the world flushes it in its next frame.
            EXPECT_THAT(seen, IsEmpty());
            local.Step(0.001);  // no step in this frame: the exit comes with the flush
        }
        // Both sides hear the exit, even the row that has just been switched off or is being
        // destroyed.
        EXPECT_THAT(seen, ElementsAre("Row.Exit(Line)", "Line.Exit(Row)"));
        EXPECT_EQ(system.contactCount(), 0U);
        seen.clear();
        // Further steps must neither repeat the exit nor bring the contact back.
        local.RunFrames(2, kStepFrame);
        EXPECT_THAT(seen, IsEmpty());
    }
}

TEST_F(PhysicsSystem2DTest, ReactivatedColliderEntersAgainAtTheNextStep) {
    GameObject& row = Box("Row", 0, 0, {10, 10}, true, true);
    Box("Line", 0, 0, {10, 1}, true, false);
    world.Step(kStepFrame);
    // Switching off ends the contact on the spot, but switching on begins none before a step has
    // run. The journal therefore shows an exit and no second enter, though the row has not moved
    // and is active again.
    row.SetActive(false);
    row.SetActive(true);
    EXPECT_THAT(Take(),
                ElementsAre("Row.Enter(Line)", "Line.Enter(Row)", "Row.Exit(Line)", "Line.Exit(Row)"));
    world.Step(kStepFrame);
    EXPECT_THAT(Take(), ElementsAre("Row.Enter(Line)", "Line.Enter(Row)"));
}

TEST_F(PhysicsSystem2DTest, RowClonedFromATemplateTakesPartAndTheTemplateNever) {
    GameObject& row = Box("Row", 0, 0, {10, 10}, true, false, &world.templates());
    // Moves the box's centre from 0 to 20, where the line lies. A clone that lost the offset would
    // cover -5 to 5 and miss the line at 19.5 to 20.5.
    row.GetComponent<BoxCollider2D>()->SetOffset({0, 20});
    GameObject& strip = world.CreateObject("Strip", nullptr, TransformKind::Plain);
    strip.AddComponent<Rigidbody2D>();
    Box("Line", 0, 20, {10, 1}, true, false);
    world.Step(kStepFrame);
    EXPECT_THAT(Take(), IsEmpty());
    // The one collider counted is the line's: the template's own is left out, and not merely
    // without a contact for want of a body.
    EXPECT_EQ(physics.colliderCount(), 1U);

    // Under the strip the clone finds the body that its pair with the line needs, since neither of
    // the two has one.
    GameObject& clone = world.Instantiate(row, &strip);
    world.Step(kStepFrame);
    // The clone is newer than the line, so the line hears first; the clone's probe keeps its label.
    EXPECT_THAT(Take(), ElementsAre("Line.Enter(Row(Clone))", "Row.Enter(Line)"));
    EXPECT_TRUE(clone.GetComponent<BoxCollider2D>()->isTrigger());
    EXPECT_EQ(clone.GetComponent<BoxCollider2D>()->size(), (Vector2{10, 10}));
}

// Destroys the other collider's object at once from inside its Enter.
class Crusher : public Behaviour<Crusher> {
  protected:
    // Runs while the system is still delivering this very contact, so the contact ends before its
    // second side has been told.
    void OnTriggerEnter2D(Collider2D& other) override { world().DestroyImmediate(other.gameObject()); }
};

TEST_F(PhysicsSystem2DTest, HookThatDestroysAColliderDuringTheStepIsSafe) {
    GameObject& zone = Box("Zone", 0, 0, {10, 10}, true, false);
    // Added after the probe, so the probe has noted the Enter by the time the other object is
    // destroyed.
    zone.AddComponent<Crusher>();
    // A and B overlap each other as well, but both are solid, so only their contacts with the zone
    // count.
    Box("A", 0, 0, {2, 2}, false, true);
    Box("B", 0, 0, {2, 2}, false, true);
    world.Step(kStepFrame);
    // Each mover is gone before its own side of the Enter: the zone hears it arrive and leave, the
    // mover hears nothing (no exit without an enter).
    EXPECT_THAT(Take(), ElementsAre("Zone.Enter(A)", "Zone.Exit(A)", "Zone.Enter(B)", "Zone.Exit(B)"));
    world.RunFrames(2, kStepFrame);
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_EQ(physics.contactCount(), 0U);
}

TEST_F(PhysicsSystem2DTest, AJumpIsNotASlide) {
    GameObject& strip = Box("Strip", 0, 500, {10, 10}, true, true);
    Box("Line", 0, 0, {10, 10}, true, false);
    world.Step(kStepFrame);
    // From 500 to -500 the strip passes right over the line at 0, but boxes are compared only
    // where they stand at a step, and at neither end do they overlap. Anything that has to be
    // noticed must therefore still overlap when a step runs.
    MoveTo(strip, 0, -500);
    world.RunFrames(2, kStepFrame);
    EXPECT_THAT(journal, IsEmpty());
}

TEST_F(PhysicsSystem2DTest, ColliderWithoutPhysicsInTheWorldSaysSo) {
    log::Capture capture;
    // The fixture's world already has a physics system, so this needs a second world that has
    // none.
    World bare;
    GameObject& object = bare.CreateObject("Lonely");
    object.AddComponent<BoxCollider2D>();
    EXPECT_TRUE(capture.Contains(log::Level::Error, "Lonely"));
}

// ---------------------------------------------------------------- the reels

// Moves its strip down by a whole number of units every frame, as a reel does.
class StripMover : public Behaviour<StripMover> {
  public:
    explicit StripMover(float speed) : speed_(speed) {}

  protected:
    void Update() override {
        RectTransform& rect = *rectTransform();
        // Moves once per frame and not once per physics step, so the way covered between two steps
        // is a multiple of the speed.
        rect.SetAnchoredPosition(rect.anchoredPosition() - Vector2{0, speed_});
    }

  private:
    float speed_;
};

TEST_F(PhysicsSystem2DTest, StripMovingFiftyToSeventyNineUnitsPerFrameProducesEveryContact) {
    constexpr float kRowPitch = 150;
    constexpr int kRows = 12;
    // At 60 frames per second a 50-per-second physics step can follow two frames, so the strip moves
    // up to 2 x 79 = 158 units between steps. A payline 10 units tall keeps every row on it for
    // 150 + 10 = 160 units of travel: one step always sees it.
    constexpr float kPaylineHeight = 10;
    // The strip's top edge, with every row above the payline.
    constexpr float kStart = kRowPitch * kRows + 10;
    // Built once for all runs, as the same names serve to create the rows and to find their notes
    // afterwards.
    std::vector<std::string> rowNames;
    for (int i = 0; i < kRows; ++i) {
        rowNames.push_back("Row" + std::to_string(i));
    }
    // 30 speeds and 4 phases make 120 runs, each in a world of its own.
    for (int speed = 50; speed <= 79; ++speed) {
        // Where the rows stand against the payline when the strip starts.
        for (float phase : {0.f, 40.f, 75.f, 110.f}) {
            SCOPED_TRACE("speed " + std::to_string(speed) + ", phase " + std::to_string(phase));
            World local;
            local.AddSystem<PhysicsSystem2D>();
            std::vector<std::string> seen;
            GameObject& canvas = local.CreateObject("Canvas");
            canvas.rectTransform()->SetSizeDelta({1080, 1920});
            GameObject& payline = local.CreateObject("Payline", &canvas);
            payline.rectTransform()->SetSizeDelta({kRowPitch, kPaylineHeight});
            // The size is set before the fit, so the box gets the payline's height of 10.
            payline.AddComponent<BoxCollider2D>().FitToRect();
            payline.GetComponent<BoxCollider2D>()->SetTrigger(true);
            payline.AddComponent<ContactProbe>(seen, "Payline");

            GameObject& strip = local.CreateObject("Strip", &canvas);
            RectTransform& stripRect = *strip.rectTransform();
            stripRect.SetSizeDelta({kRowPitch, kRowPitch * kRows});
            stripRect.SetPivot({0.5f, 1});
            // The pivot is the strip's top edge. At phase 0 its 12 x 150 = 1800 units reach from
            // 1810 down to 10, and the payline spans -5 to 5, so the lowest row starts 5 units
            // clear of it.
            stripRect.SetAnchoredPosition({0, kStart + phase});
            // The one body for all the rows. It makes them able to touch the payline, which has
            // none, and keeps neighbouring rows from touching each other although all of them are
            // triggers.
            strip.AddComponent<Rigidbody2D>();
            for (int i = 0; i < kRows; ++i) {
                GameObject& row = local.CreateObject(rowNames[static_cast<size_t>(i)], &strip);
                RectTransform& rowRect = *row.rectTransform();
                rowRect.SetAnchors({0.5f, 1}, {0.5f, 1});
                rowRect.SetPivot({0.5f, 1});
                rowRect.SetSizeDelta({kRowPitch, kRowPitch});
                // Anchor and pivot are both at the top centre, so row i hangs 150 x i below the
                // strip's top edge and the rows lie edge to edge without a gap: row 0 is the
                // highest and row 11 the first to reach the payline.
                rowRect.SetAnchoredPosition({0, -kRowPitch * static_cast<float>(i)});
                auto& box = row.AddComponent<BoxCollider2D>();
                box.FitToRect();
                box.SetTrigger(true);
            }
            strip.AddComponent<StripMover>(static_cast<float>(speed));

            // Enough frames for the strip's top edge to clear the payline. The division rounds
            // down, and the 3 frames on top make up for that and for a frame without a physics
            // step. At speed 50 and phase 0 it is 1820 / 50 = 36, plus 3 gives 39 frames or 1950
            // units.
            const int frames = static_cast<int>(kStart + phase + kPaylineHeight) / speed + 3;
            local.RunFrames(frames, 1.0 / 60);

            // Each row enters once and later exits once. Two rows can start to overlap in the same
            // step (around their common edge), so the order between rows is not fixed.
            for (const std::string& row : rowNames) {
                // Finds the first note of each kind. The two counts then make sure that it is also
                // the only one, so comparing the positions settles the order for this row.
                auto enter = std::find(seen.begin(), seen.end(), "Payline.Enter(" + row + ")");
                auto exit = std::find(seen.begin(), seen.end(), "Payline.Exit(" + row + ")");
                EXPECT_EQ(std::count(seen.begin(), seen.end(), "Payline.Enter(" + row + ")"), 1) << row;
                EXPECT_EQ(std::count(seen.begin(), seen.end(), "Payline.Exit(" + row + ")"), 1) << row;
                EXPECT_LT(enter, exit) << row;
            }
        }
    }
}

// Boxes that swing past one another from step to step, with one joining half-way and a body switched
// off and on: after every step the touching pairs are exactly the overlapping ones. Swinging sideways
// or up and down, so that either axis is the one swept.
class PhysicsSweepTest : public PhysicsSystem2DTest, public ::testing::WithParamInterface<bool> {
  protected:
    // Along the swing, and across it.
    Vector2 At(float along, float across) const {
        return GetParam() ? Vector2{across, along} : Vector2{along, across};
    }
};

TEST_P(PhysicsSweepTest, ContactsStayExactWhileShapesOvertakeEachOther) {
    // One swinging box: its x at a given step is centre + reach * sin(pace * step), with pace in
    // radians per step. Centres, reaches and paces all differ between the boxes, so their order
    // along x keeps changing.
    struct Swinger {
        GameObject* object;
        float centre;
        float reach;
        float pace;
    };
    std::vector<Swinger> swingers;
    for (int i = 0; i < 8; ++i) {
        // The index mixes the kinds: boxes 1, 4 and 7 are solid and the others triggers, and the
        // even ones carry a body. With heights of 0, 4 and 8 and boxes 10 tall, all eight overlap
        // in y, so x alone decides which of them meet.
        GameObject& box =
            Box("B" + std::to_string(i), 0, static_cast<float>(i % 3) * 4, {10, 10}, i % 3 != 1, i % 2 == 0);
        swingers.push_back({&box, static_cast<float>(i) * 12, 20.f + static_cast<float>(i) * 7,
                            0.3f + static_cast<float>(i) * 0.11f});
    }
    // Box 2 is even and so has a body to refer to. The reference is to the component itself and
    // not into the vector, so it survives the push_back further down.
    auto& switched = *swingers[2].object->GetComponent<Rigidbody2D>();
    int touching = 0;
    for (int step = 0; step < 60; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        if (step == 15) {
            const Vector2 start = At(0, 2);
            swingers.push_back({&Box("Late", start.x, start.y, At(30, 6), true, true), 40, 50, 0.2f});
        }
        // Off in steps 10 to 20: box 2 drops out while the others go on swinging, the late box
        // joins in step 15, and box 2 comes back at wherever its swing has taken it by step 21.
        switched.SetSimulated(step < 10 || step > 20);
        for (const Swinger& swinger : swingers) {
            // Box 0 has centre 0, reach 20 and pace 0.3, so at step 5 it stands at 20 * sin(1.5),
            // about 19.95.
            const float x =
                swinger.centre + swinger.reach * std::sin(swinger.pace * static_cast<float>(step));
            MoveTo(*swinger.object, x, swinger.object->transform().localPosition().y);
        }
        world.Step(kStepFrame);
        for (size_t i = 0; i < swingers.size(); ++i) {
            for (size_t j = i + 1; j < swingers.size(); ++j) {
                const auto& a = *swingers[i].object->GetComponent<BoxCollider2D>();
                const auto& b = *swingers[j].object->GetComponent<BoxCollider2D>();
                const Rigidbody2D* bodyA = a.attachedRigidbody();
                const Rigidbody2D* bodyB = b.attachedRigidbody();
                // The contact rule written out for a single pair, without any sorting or reuse: no
                // body that is switched off, at least one trigger, at least one body, and
                // overlapping bounds. Two boxes of one body need no term here, since a box has
                // either its own body or none.
                const bool expected = (!bodyA || bodyA->simulated()) && (!bodyB || bodyB->simulated()) &&
                                      (a.isTrigger() || b.isTrigger()) && (bodyA || bodyB) &&
                                      a.bounds().Overlaps(b.bounds());
                // A bool adds 0 or 1. The total lets the end of the test reject a run in which the
                // boxes hardly met and nearly all comparisons were false against false.
                touching += expected;
                EXPECT_EQ(physics.IsTouching(a, b), expected)
                    << swingers[i].object->name() << " and " << swingers[j].object->name();
            }
        }
    }
    // The swings really do bring boxes together, again and again.
    EXPECT_GT(touching, 60);
}

INSTANTIATE_TEST_SUITE_P(Axes, PhysicsSweepTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& axis) {
                             return axis.param ? "UpAndDown" : "Sideways";
                         });

// Which trigger hooks a component has decides what it hears; one it inherits counts, and so does
// every hook of a component that does not say which it has.
TEST_F(PhysicsSystem2DTest, TriggerHooksReachEveryComponentThatHasThem) {
    class EnterOnly : public Behaviour<EnterOnly> {
      public:
        explicit EnterOnly(std::vector<std::string>& journal) : journal_(&journal) {}
        void OnTriggerEnter2D(Collider2D& other) override {
            journal_->push_back("Enter(" + other.name() + ")");
        }

      private:
        std::vector<std::string>* journal_;
    };
    // Adds no hook of its own. Its base is named to Behaviour as the second argument, and the hook
    // inherited from there must count as if it were declared here.
    class InheritsEnter : public Behaviour<InheritsEnter, EnterOnly> {
      public:
        using Behaviour::Behaviour;
    };
    // Derives from Component directly, so it has to supply Clone() itself, and nothing states
    // which hooks it has. It is offered all of them and overrides only Stay.
    class Plain : public Component {
      public:
        explicit Plain(std::vector<std::string>& journal) : journal_(&journal) {}
        std::unique_ptr<Component> Clone() const override { return std::make_unique<Plain>(*this); }
        void OnTriggerStay2D(Collider2D& other) override {
            journal_->push_back("Stay(" + other.name() + ")");
        }

      private:
        std::vector<std::string>* journal_;
    };
    std::vector<std::string> heard;
    GameObject& zone = world.CreateObject("Zone", nullptr, TransformKind::Plain);
    zone.AddComponent<BoxCollider2D>().SetSize({10, 10});
    zone.GetComponent<BoxCollider2D>()->SetTrigger(true);
    zone.AddComponent<InheritsEnter>(heard);
    zone.AddComponent<Plain>(heard);
    Box("Ball", 0, 0, {4, 4}, false, true);
    // The first step brings the Enter and the second the Stay. Each listener overrides one of the
    // two hooks, so each step leaves exactly one note.
    world.Step(kStepFrame);
    world.Step(kStepFrame);
    EXPECT_THAT(heard, ElementsAre("Enter(Ball)", "Stay(Ball)"));
}

}  // namespace
}  // namespace platform::physics
