#pragma once

#include "platform/engine/Component.h"

namespace app {

// Turns its object about the screen's normal at `speed` degrees a second of game time. Transforms
// here carry no rotation (nothing else in the game turns), so the turn is kept as `angle`, in
// degrees from 0 up to 360, for whoever draws the object turned.
class Rotator : public platform::Behaviour<Rotator> {
  public:
    // ---- settings
    float speed = 0;

    float angle() const { return angle_; }

  protected:
    void Update() override;

  private:
    float angle_ = 0;
};

}  // namespace app
