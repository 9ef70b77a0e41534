#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace app {

// Hides its object as it is created: this build is the Android one.
class HideOnAndroid : public platform::Behaviour<HideOnAndroid> {
  protected:
    void Awake() override { gameObject().SetActive(false); }
};

}  // namespace app
