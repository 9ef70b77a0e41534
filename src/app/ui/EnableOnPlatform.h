#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace app {

// Shows its object on the platforms it is meant for. This build is the Android one, so `_android`
// alone decides; `_ios` is kept for the screens that set it.
class EnableOnPlatform : public platform::Behaviour<EnableOnPlatform> {
  public:
    // ---- settings
    bool _android = true;
    bool _ios = true;

  protected:
    void Start() override { gameObject().SetActive(_android); }
};

}  // namespace app
