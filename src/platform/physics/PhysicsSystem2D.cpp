#include "platform/physics/PhysicsSystem2D.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/World.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace platform::physics {

namespace {
bool Involves(uint64_t firstId, uint64_t secondId, uint64_t id) {
    return firstId == id || secondId == id;
}
}  // namespace

PhysicsSystem2D::~PhysicsSystem2D() {
    for (Collider2D* collider : colliders_) {
        collider->transform().Unwatch();
        collider->system_ = nullptr;
    }
}

// ---------------------------------------------------------------- registration

void PhysicsSystem2D::Add(Collider2D& collider) {
    if (collider.system_ == this) {
        return;
    }
    collider.system_ = this;
    collider.slot_ = colliders_.size();
    colliders_.push_back(&collider);
    collider.transform().Watch(transformChanges_);
    sweepOrderKnown_ = false;
    shapesChanged_ = true;
}

void PhysicsSystem2D::Unregister(Collider2D& collider) {
    size_t slot = collider.slot_;
    if (slot < colliders_.size() && colliders_[slot] == &collider) {
        colliders_[slot] = colliders_.back();
        colliders_[slot]->slot_ = slot;
        colliders_.pop_back();
        sweepOrderKnown_ = false;
        shapesChanged_ = true;
        collider.transform().Unwatch();
    }
    collider.system_ = nullptr;
}

void PhysicsSystem2D::Remove(Collider2D& collider) {
    Unregister(collider);
    const uint64_t id = collider.creationOrder();
    std::vector<Contact> ended;
    // Exits already decided in this step but not delivered yet must still reach a collider that is
    // about to go away, and only once.
    for (Contact& exit : exits_) {
        if (exit.pending && Involves(exit.firstId, exit.secondId, id)) {
            exit.pending = false;
            ended.push_back(exit);
        }
    }
    for (const Contact& contact : contacts_) {
        if (Involves(contact.firstId, contact.secondId, id)) {
            ended.push_back(contact);
        }
    }
    if (ended.empty()) {
        return;
    }
    std::erase_if(contacts_,
                  [id](const Contact& contact) { return Involves(contact.firstId, contact.secondId, id); });
    std::sort(ended.begin(), ended.end(),
              [](const Contact& a, const Contact& b) { return a.serial < b.serial; });
    for (const Contact& contact : ended) {
        Deliver(Callback::Exit, contact);
    }
}

void PhysicsSystem2D::Forget(Collider2D& collider) {
    Unregister(collider);
    const uint64_t id = collider.creationOrder();
    std::erase_if(contacts_,
                  [id](const Contact& contact) { return Involves(contact.firstId, contact.secondId, id); });
    for (Contact& exit : exits_) {
        if (Involves(exit.firstId, exit.secondId, id)) {
            exit.pending = false;
        }
    }
}

bool PhysicsSystem2D::IsRegistered(const Collider2D* collider) const {
    return collider && collider->system_ == this;
}

bool PhysicsSystem2D::IsTouching(const Collider2D& first, const Collider2D& second) const {
    uint64_t a = first.creationOrder();
    uint64_t b = second.creationOrder();
    return std::any_of(contacts_.begin(), contacts_.end(), [&](const Contact& contact) {
        return (contact.firstId == a && contact.secondId == b) ||
               (contact.firstId == b && contact.secondId == a);
    });
}

// ---------------------------------------------------------------- the step

void PhysicsSystem2D::CollectShapes() {
    shapes_.clear();
    // In the order of the last sweep, which shapes moving a little between steps barely change.
    if (!sweepOrderKnown_) {
        sweepOrder_.resize(colliders_.size());
        for (size_t i = 0; i < colliders_.size(); ++i) {
            sweepOrder_[i] = static_cast<uint32_t>(i);
        }
    }
    for (uint32_t slot : sweepOrder_) {
        Collider2D* collider = colliders_[slot];
        // Read even when left out, so that every watched transform is up to date after the step and
        // its next change is counted.
        Rect bounds = collider->bounds();
        const Rigidbody2D* body = collider->attachedRigidbody();
        if (body && !body->simulated()) {
            continue;
        }
        // A shape with no finite position touches nothing; keeping it out also keeps the sort sound.
        if (!std::isfinite(bounds.min.x) || !std::isfinite(bounds.min.y) || !std::isfinite(bounds.size.x) ||
            !std::isfinite(bounds.size.y)) {
            continue;
        }
        shapes_.push_back({collider, body, bounds, collider->creationOrder(), collider->isTrigger()});
    }
}

void PhysicsSystem2D::ChooseSweepAxis() {
    // The axis along which the shapes' spans overlap least: the reels' rows, stacked in columns, share
    // their horizontal span with every row of the column but not their vertical one.
    float lowest[2] = {INFINITY, INFINITY};
    float highest[2] = {-INFINITY, -INFINITY};
    float lengths[2] = {0, 0};
    for (const Shape& shape : shapes_) {
        for (int axis = 0; axis < 2; ++axis) {
            const float start = axis == 0 ? shape.bounds.min.x : shape.bounds.min.y;
            lowest[axis] = std::min(lowest[axis], start);
            highest[axis] = std::max(highest[axis], start);
            lengths[axis] += axis == 0 ? shape.bounds.size.x : shape.bounds.size.y;
        }
    }
    auto crowding = [&](int axis) {
        return lengths[axis] / std::max(highest[axis] - lowest[axis], 1e-3f);
    };
    // Only a clearly better axis is worth the resorting a change costs.
    const int other = 1 - sweepAxis_;
    if (!shapes_.empty() && crowding(other) * 2 < crowding(sweepAxis_)) {
        sweepAxis_ = other;
    }
}

void PhysicsSystem2D::SortShapes() {
    ChooseSweepAxis();
    const bool alongX = sweepAxis_ == 0;
    sweep_.resize(shapes_.size());
    for (size_t i = 0; i < shapes_.size(); ++i) {
        const Rect& bounds = shapes_[i].bounds;
        sweep_[i] = {alongX ? bounds.min.x : bounds.min.y, alongX ? bounds.max().x : bounds.max().y,
                     static_cast<uint32_t>(i)};
    }
    auto before = [](const SweepEntry& a, const SweepEntry& b) {
        return a.start < b.start;
    };
    if (!sweepOrderKnown_) {
        std::sort(sweep_.begin(), sweep_.end(), before);
    } else {
        // Nearly sorted already: an insertion sort is linear then.
        for (size_t i = 1; i < sweep_.size(); ++i) {
            const SweepEntry moving = sweep_[i];
            size_t j = i;
            for (; j > 0 && before(moving, sweep_[j - 1]); --j) {
                sweep_[j] = sweep_[j - 1];
            }
            sweep_[j] = moving;
        }
    }
    // Shapes left out this step (not simulated, nowhere) go last, to be looked at again next time.
    const size_t swept = sweep_.size();
    sweepOrder_.resize(colliders_.size());
    size_t next = 0;
    for (const SweepEntry& entry : sweep_) {
        sweepOrder_[next++] = static_cast<uint32_t>(shapes_[entry.shape].collider->slot_);
    }
    if (swept != colliders_.size()) {
        leftOut_.assign(colliders_.size(), 1);
        for (size_t i = 0; i < swept; ++i) {
            leftOut_[sweepOrder_[i]] = 0;
        }
        for (size_t i = 0; i < colliders_.size(); ++i) {
            if (leftOut_[i]) {
                sweepOrder_[next++] = static_cast<uint32_t>(i);
            }
        }
    }
    sweepOrderKnown_ = true;
}

void PhysicsSystem2D::FindOverlaps() {
    overlaps_.clear();
    // Sweep along one axis: only shapes whose spans on it overlap can touch.
    SortShapes();
    const size_t count = sweep_.size();
    for (size_t i = 0; i < count; ++i) {
        const Shape& a = shapes_[sweep_[i].shape];
        const float end = sweep_[i].end;
        for (size_t j = i + 1; j < count && sweep_[j].start < end; ++j) {
            const Shape& b = shapes_[sweep_[j].shape];
            if ((!a.trigger && !b.trigger) || (!a.body && !b.body) || (a.body && a.body == b.body) ||
                !a.bounds.Overlaps(b.bounds)) {
                continue;
            }
            if (a.id < b.id) {
                overlaps_.push_back({a.id, b.id, a.collider, b.collider, false});
            } else {
                overlaps_.push_back({b.id, a.id, b.collider, a.collider, false});
            }
        }
    }
    std::sort(overlaps_.begin(), overlaps_.end());
}

bool PhysicsSystem2D::Unchanged(const World& world) const {
    return !shapesChanged_ && transformChanges_ == transformChangesSeen_ &&
           world.hierarchyVersion() == hierarchySeen_;
}

void PhysicsSystem2D::FixedStep(World& world) {
    if (Unchanged(world)) {
        // The same shapes in the same places overlap as before; their colliders are all still
        // registered, or a removal would have counted as a change.
        for (Overlap& overlap : overlaps_) {
            overlap.existing = false;
        }
    } else {
        CollectShapes();
        FindOverlaps();
        // What the hooks below change is seen at the next step.
        transformChangesSeen_ = transformChanges_;
        hierarchySeen_ = world.hierarchyVersion();
        shapesChanged_ = false;
    }

    exits_.clear();
    enters_.clear();
    stays_.clear();
    size_t kept = 0;
    for (size_t i = 0; i < contacts_.size(); ++i) {
        Contact& contact = contacts_[i];
        Overlap key{contact.firstId, contact.secondId, nullptr, nullptr, false};
        auto found = std::lower_bound(overlaps_.begin(), overlaps_.end(), key);
        if (found != overlaps_.end() && *found == key) {
            found->existing = true;
            stays_.push_back(contact.serial);
            if (kept != i) {
                contacts_[kept] = std::move(contact);
            }
            ++kept;
        } else {
            contact.pending = true;
            exits_.push_back(std::move(contact));
        }
    }
    contacts_.resize(kept);
    for (const Overlap& overlap : overlaps_) {
        if (!overlap.existing) {
            enters_.push_back({.firstId = overlap.firstId,
                               .secondId = overlap.secondId,
                               .first = overlap.first,
                               .second = overlap.second});
        }
    }

    // Hooks may enable, disable or destroy colliders while these run: every entry is checked again
    // just before it is delivered.
    for (size_t i = 0; i < exits_.size(); ++i) {
        if (!exits_[i].pending) {
            continue;  // delivered early because one of its colliders went away
        }
        exits_[i].pending = false;
        Contact exit = exits_[i];
        Deliver(Callback::Exit, exit);
    }
    for (Contact& enter : enters_) {
        if (!IsRegistered(enter.first.get()) || !IsRegistered(enter.second.get())) {
            continue;
        }
        enter.serial = nextSerial_++;
        contacts_.push_back(enter);
        DeliverEnter(enter.serial);
    }
    for (uint64_t serial : stays_) {
        if (Contact* found = FindContact(serial)) {
            Contact stay = *found;
            Deliver(Callback::Stay, stay);
        }  // else ended by a hook earlier in this step
    }
    exits_.clear();
    enters_.clear();
}

// ---------------------------------------------------------------- callbacks

PhysicsSystem2D::Contact* PhysicsSystem2D::FindContact(uint64_t serial) {
    auto found =
        std::lower_bound(contacts_.begin(), contacts_.end(), serial,
                         [](const Contact& contact, uint64_t value) { return contact.serial < value; });
    return found != contacts_.end() && found->serial == serial ? &*found : nullptr;
}

void PhysicsSystem2D::DeliverEnter(uint64_t serial) {
    // Looked up again before each side: the first side's hooks may have ended the contact.
    Contact* contact = FindContact(serial);
    if (!contact) {
        return;
    }
    contact->firstEntered = true;
    Ref<Collider2D> first = contact->first;
    Ref<Collider2D> second = contact->second;
    DeliverTo(Callback::Enter, *first, second);
    contact = FindContact(serial);
    if (!contact || !first || !second) {
        return;
    }
    contact->secondEntered = true;
    DeliverTo(Callback::Enter, *second, first);
}

void PhysicsSystem2D::Deliver(Callback callback, const Contact& contact) {
    if (!contact.first || !contact.second) {
        return;
    }
    bool exit = callback == Callback::Exit;
    if (!exit || contact.firstEntered) {
        DeliverTo(callback, *contact.first, contact.second);
    }
    if (contact.first && contact.second && (!exit || contact.secondEntered)) {
        DeliverTo(callback, *contact.second, contact.first);
    }
}

void PhysicsSystem2D::DeliverTo(Callback callback, Collider2D& self, const Ref<Collider2D>& other) {
    GameObject& object = self.gameObject();
    if (receivers_.size() <= deliveryDepth_) {
        receivers_.emplace_back();
    }
    std::vector<Ref<Component>>& receivers = receivers_[deliveryDepth_];
    ++deliveryDepth_;
    struct Level {
        size_t& depth;
        std::vector<Ref<Component>>& list;
        ~Level() {
            list.clear();
            --depth;
        }
    } level{deliveryDepth_, receivers};
    const uint8_t hook = callback == Callback::Enter  ? Component::kTriggerEnter
                         : callback == Callback::Stay ? Component::kTriggerStay
                                                      : Component::kTriggerExit;
    // Components that leave the hook empty would hear nothing; most of them do.
    auto collect = [&receivers, hook](const GameObject& owner) {
        for (const auto& component : owner.components()) {
            if (component->hooks_ & hook) {
                receivers.emplace_back(component.get());
            }
        }
    };
    collect(object);
    // The body's object hears about the contacts of every collider it carries.
    if (const Rigidbody2D* body = self.attachedRigidbody(); body && &body->gameObject() != &object) {
        collect(body->gameObject());
    }
    World& world = object.world();
    for (const Ref<Component>& receiver : receivers) {
        Component* component = receiver.get();
        if (!other) {
            return;
        }
        if (!component || component->destroyed_) {
            continue;
        }
        Collider2D& otherCollider = *other;
        switch (callback) {
            case Callback::Enter:
                world.Guard(*component, "OnTriggerEnter2D",
                            [&] { component->OnTriggerEnter2D(otherCollider); });
                break;
            case Callback::Stay:
                world.Guard(*component, "OnTriggerStay2D",
                            [&] { component->OnTriggerStay2D(otherCollider); });
                break;
            case Callback::Exit:
                world.Guard(*component, "OnTriggerExit2D",
                            [&] { component->OnTriggerExit2D(otherCollider); });
                break;
        }
    }
}

}  // namespace platform::physics
