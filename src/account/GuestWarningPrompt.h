#pragma once

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/ui/Button.h"

namespace account {

// A warning with a choice of Facebook, Apple or staying a guest. It serves both the guest warning and
// the warning that a Facebook account already exists; whoever opens it gives the buttons their actions.
class GuestWarningPrompt : public platform::Behaviour<GuestWarningPrompt> {
  public:
    platform::Ref<platform::ui::Button> FBLogin;
    platform::Ref<platform::ui::Button> AppleLogin;
    platform::Ref<platform::ui::Button> GuestLogin;

    void RemapReferences(const platform::CloneMap& map) override {
        map.Remap(FBLogin);
        map.Remap(AppleLogin);
        map.Remap(GuestLogin);
    }
};

}  // namespace account
