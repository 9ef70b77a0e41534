#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform::display {

class Screen;

// An orthographic camera looking along +z from its object's position, which is the centre of the
// view. It fills the world's Screen; pixel coordinates start at the screen's lower left.
class Camera final : public Behaviour<Camera> {
  public:
    // Half the view's height in world units. Sizes of zero or less are refused (logged).
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size);

    int pixelWidth() const;
    int pixelHeight() const;
    // Width over height of the view; 0 without a screen.
    float aspect() const;

    // z of a screen point is the distance in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 point) const;
    Vector3 ScreenToWorldPoint(Vector3 point) const;

  private:
    const Screen* screen() const;
    float pixelsPerUnit() const;

    float orthographicSize_ = 5;
    mutable bool reportedMissingScreen_ = false;
};

}  // namespace platform::display
