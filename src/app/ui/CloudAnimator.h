#pragma once

#include "platform/engine/Component.h"

namespace app {

// Plays its object's animation clip each time the object shows; with `_randomStart` at a random
// point of the clip, so that several clouds of one clip do not drift in step.
class CloudAnimator : public platform::Behaviour<CloudAnimator> {
  public:
    // ---- settings
    bool _randomStart = false;

  protected:
    void OnEnable() override;
};

}  // namespace app
