/*
 * Flips the body's simulated flag; only a real change tells the physics system, if present, that
 * its last overlaps are stale.
 */
#include "platform/physics/Rigidbody2D.h"

#include "platform/engine/World.h"
#include "platform/physics/PhysicsSystem2D.h"

namespace platform::physics {

void Rigidbody2D::SetSimulated(bool simulated) {
    if (simulated == simulated_) {
        return;
    }
    simulated_ = simulated;
    if (auto* physics = world().GetSystem<PhysicsSystem2D>()) {
        physics->ShapesChanged();
    }
}

}  // namespace platform::physics
