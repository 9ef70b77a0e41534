#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace app {

// Moves its object among its siblings relative to another one, which changes the drawing order and
// the place in a layout group.
class SetSiblingIndex : public platform::Behaviour<SetSiblingIndex> {
  public:
    // To the other's index less one, never below the first place.
    void SetToIndexBefore(const platform::GameObject& other);
    // To the other's index plus one; past the last place means the last place.
    void SetToIndexAfter(const platform::GameObject& other);
};

}  // namespace app
