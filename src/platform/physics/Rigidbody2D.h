#pragma once

#include "platform/engine/Component.h"

namespace platform::physics {

// A kinematic body: code moves it (through its transform), nothing pushes it. Colliders on its object
// and below it belong to it; colliders of one body never make contact with each other.
class Rigidbody2D final : public Behaviour<Rigidbody2D> {
  public:
    // A body taken out of the simulation takes its colliders with it: their contacts end at the next
    // physics step and no new ones begin.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool simulated);

  private:
    bool simulated_ = true;
};

}  // namespace platform::physics
