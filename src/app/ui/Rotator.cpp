/*
 * Adds speed times frame time to the angle and wraps the sum.
 */
#include "app/ui/Rotator.h"

#include <cmath>

#include "platform/engine/World.h"

namespace app {

void Rotator::Update() {
    angle_ = std::fmod(angle_ + speed * world().time().deltaTime(), 360.0f);
    // fmod keeps the sign of its input, so -90 becomes 270 here.
    if (angle_ < 0) {
        angle_ += 360;
    }
}

}  // namespace app
