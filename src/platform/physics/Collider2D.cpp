/*
 * Connects a collider to the world's 2D physics. Enabling registers it and disabling removes it;
 * in between, system_ is set and changed settings are reported through it. While system_ is null,
 * changes are just stored.
 */
#include "platform/physics/Collider2D.h"

#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsSystem2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace platform::physics {

Collider2D::~Collider2D() {
    // Only a world being torn down drops enabled colliders without OnDisable; no hooks then.
    if (system_) {
        // Forget drops the contacts without delivering exits, unlike the Remove call in OnDisable,
        // which delivers them to both colliders.
        system_->Forget(*this);
    }
}

void Collider2D::SetTrigger(bool trigger) {
    if (trigger != isTrigger_) {
        isTrigger_ = trigger;
        ShapeChanged();
    }
}

void Collider2D::SetOffset(Vector2 offset) {
    if (offset != offset_) {
        offset_ = offset;
        ShapeChanged();
    }
}

void Collider2D::ShapeChanged() {
    if (system_) {
        system_->ShapesChanged();
    }
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    const uint64_t version = world().hierarchyVersion();
    // A null result is cached too, so a collider without a body searches its parents again only
    // after the hierarchy version changes.
    if (bodyVersion_ != version) {
        body_ = gameObject().GetComponentInParent<Rigidbody2D>();
        bodyVersion_ = version;
    }
    return body_;
}

void Collider2D::OnEnable() {
    auto* system = world().GetSystem<PhysicsSystem2D>();
    if (!system) {
        log::Error("Collider on {} has no 2D physics to join: add a PhysicsSystem2D to the world at start-up",
                   name());
        return;
    }
    // Add sets system_, which later changes, OnDisable and the destructor rely on.
    system->Add(*this);
}

void Collider2D::OnDisable() {
    if (system_) {
        system_->Remove(*this);
    }
}

}  // namespace platform::physics
