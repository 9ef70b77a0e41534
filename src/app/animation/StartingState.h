#pragma once

#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace app {

// Where an object of an animation sequence stood before the sequence moved it.
struct StartingState {
    platform::Ref<platform::GameObject> Target;
    // World position; restored for objects without a screen rectangle.
    platform::Vector3 Pos;
    platform::Vector2 AnchoredPos;
    // Group opacity; 0 when the object has none.
    float Alpha = 0;
    // The object has a screen rectangle.
    bool IsUi = false;
};

}  // namespace app
