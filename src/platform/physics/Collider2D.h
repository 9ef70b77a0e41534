#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform::physics {

class PhysicsSystem2D;
class Rigidbody2D;

// A 2D shape that takes part in trigger contacts while it is enabled on an active object. The shape
// is read from the transforms at each physics step, so moving the object (or its parent) is all it
// takes to move the shape.
class Collider2D : public Component {
  public:
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    // Displacement of the shape's centre from the object's position, in the object's local units.
    Vector2 offset() const { return offset_; }
    void SetOffset(Vector2 offset);

    // The shape's axis-aligned bounds in world units, from the transforms as they are now.
    virtual Rect bounds() const = 0;

    // The nearest body on this object or above it (null when there is none). A pair of colliders
    // makes contact only if at least one of them has a body.
    Rigidbody2D* attachedRigidbody() const;

  protected:
    Collider2D() = default;
    // Settings are copied; the copy joins the physics when it is enabled.
    Collider2D(const Collider2D& other)
        : Component(other), isTrigger_(other.isTrigger_), offset_(other.offset_) {}

    // Tells the physics that the shape's own settings changed (a derived shape's size, say).
    void ShapeChanged();

    // Joining and leaving the physics follows the component's enabled state. Final, so a derived
    // shape cannot forget to pass them on.
    void OnEnable() final;
    void OnDisable() final;

  private:
    friend class PhysicsSystem2D;

    bool isTrigger_ = false;
    Vector2 offset_;
    // Set while the collider is registered with the world's physics.
    PhysicsSystem2D* system_ = nullptr;
    size_t slot_ = 0;
    // The body as found at this hierarchy version of the world (0: not looked up yet). Every step
    // asks for it, and bodies rarely come or go.
    mutable Rigidbody2D* body_ = nullptr;
    mutable uint64_t bodyVersion_ = 0;
};

}  // namespace platform::physics
