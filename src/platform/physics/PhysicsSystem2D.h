#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/engine/EngineObject.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/Math.h"

namespace platform {
class Component;
}  // namespace platform

namespace platform::physics {

class Collider2D;
class Rigidbody2D;

// Trigger contacts between 2D colliders, evaluated once per fixed step from the world rectangles the
// transforms give at that moment. Movement between steps is not swept: a strip that jumps back is a
// jump, not a slide across everything in between.
//
// A pair is in contact while the two shapes overlap (touching edges do not count), at least one of
// them has a body, at least one is a trigger, and they do not belong to the same body. Each step
// delivers all exits, then all enters, then the stays of contacts that already existed, each group in
// the order the contacts were made. Callbacks go to every component of both objects (and of the
// body's object when a body sits above its collider), enabled or not. A collider that is disabled,
// deactivated or destroyed ends its contacts with an exit at once.
//
// Add one to the world at start-up; colliders find it when they are enabled.
class PhysicsSystem2D final : public EngineSystem {
  public:
    PhysicsSystem2D() = default;
    ~PhysicsSystem2D() override;
    PhysicsSystem2D(const PhysicsSystem2D&) = delete;
    PhysicsSystem2D& operator=(const PhysicsSystem2D&) = delete;

    void FixedStep(World& world) override;

    bool IsTouching(const Collider2D& first, const Collider2D& second) const;
    size_t contactCount() const { return contacts_.size(); }
    size_t colliderCount() const { return colliders_.size(); }

  private:
    friend class Collider2D;
    friend class Rigidbody2D;

    enum class Callback { Enter, Stay, Exit };

    // Colliders are identified by their component creation order, which is never reused.
    struct Contact {
        uint64_t serial = 0;
        uint64_t firstId = 0;
        uint64_t secondId = 0;
        Ref<Collider2D> first;  // the earlier-created of the two
        Ref<Collider2D> second;
        // Which sides have heard the Enter: an exit goes only to those, so no one hears an exit
        // without its enter (a hook can end a contact between the two sides' enters).
        bool firstEntered = false;
        bool secondEntered = false;
        // Exits only: not yet delivered.
        bool pending = false;
    };
    struct Shape {
        Collider2D* collider = nullptr;
        const Rigidbody2D* body = nullptr;
        Rect bounds;
        uint64_t id = 0;
        bool trigger = false;
    };
    // A shape's span on the sweep's axis.
    struct SweepEntry {
        float start = 0;
        float end = 0;
        uint32_t shape = 0;  // index into shapes_
    };
    struct Overlap {
        uint64_t firstId = 0;
        uint64_t secondId = 0;
        Collider2D* first = nullptr;
        Collider2D* second = nullptr;
        bool existing = false;
        auto operator<=>(const Overlap& other) const {
            return firstId != other.firstId ? firstId <=> other.firstId : secondId <=> other.secondId;
        }
        bool operator==(const Overlap& other) const {
            return firstId == other.firstId && secondId == other.secondId;
        }
    };

    void Add(Collider2D& collider);
    // Ends the collider's contacts with exits.
    void Remove(Collider2D& collider);
    // Drops the collider and its contacts without callbacks (the world is being torn down).
    void Forget(Collider2D& collider);
    void Unregister(Collider2D& collider);

    // Something that shapes the contacts other than a watched transform changed: a collider came,
    // went or changed its settings, or a body its simulation.
    void ShapesChanged() { shapesChanged_ = true; }
    // Whether the last step's overlaps still hold: no shape moved or changed since it looked.
    bool Unchanged(const World& world) const;
    void CollectShapes();
    // By their start on the sweep's axis; remembers the order for the next step.
    void SortShapes();
    void ChooseSweepAxis();
    void FindOverlaps();
    bool IsRegistered(const Collider2D* collider) const;
    void Deliver(Callback callback, const Contact& contact);
    void DeliverEnter(uint64_t serial);
    Contact* FindContact(uint64_t serial);
    void DeliverTo(Callback callback, Collider2D& self, const Ref<Collider2D>& other);

    std::vector<Collider2D*> colliders_;  // registered; each knows its slot
    std::vector<Contact> contacts_;       // in the order they were made (ascending serial)
    uint64_t nextSerial_ = 1;

    // Slots of colliders_ in the order of the last sweep, unless colliders came or went since.
    std::vector<uint32_t> sweepOrder_;
    bool sweepOrderKnown_ = false;
    int sweepAxis_ = 0;  // 0: x, 1: y

    // The transforms of registered colliders count here each time they go stale; the step that
    // finds the count, the hierarchy and every collider's settings as the last one left them
    // reuses its overlaps instead of looking for them again. Idle reels move nothing for seconds.
    uint64_t transformChanges_ = 0;
    uint64_t transformChangesSeen_ = 0;
    uint64_t hierarchySeen_ = 0;
    bool shapesChanged_ = true;

    // Scratch space reused by every step.
    std::vector<Shape> shapes_;
    std::vector<SweepEntry> sweep_;
    std::vector<uint8_t> leftOut_;
    std::vector<Overlap> overlaps_;
    std::vector<Contact> exits_;
    std::vector<Contact> enters_;
    std::vector<uint64_t> stays_;
    // Receiver lists of the deliveries under way, one per nesting level (a hook may end contacts,
    // which delivers exits inside it); a deque keeps the outer lists in place while it grows.
    std::deque<std::vector<Ref<Component>>> receivers_;
    size_t deliveryDepth_ = 0;
};

}  // namespace platform::physics
