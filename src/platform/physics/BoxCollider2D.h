#pragma once

#include "platform/physics/Collider2D.h"

namespace platform::physics {

// An axis-aligned box centred on the object's position plus the offset, scaled with the object.
class BoxCollider2D final : public Behaviour<BoxCollider2D, Collider2D> {
  public:
    Vector2 size() const { return size_; }
    void SetSize(Vector2 size) {
        if (size != size_) {
            size_ = size;
            ShapeChanged();
        }
    }

    // Makes the box cover the object's screen rectangle as it is now, whatever its pivot. Fails on
    // an object without a screen rectangle, leaving the box as it was.
    bool FitToRect();

    Rect bounds() const override;

  private:
    Vector2 size_{1, 1};
};

}  // namespace platform::physics
