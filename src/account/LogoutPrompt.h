/*
 * Carries references to the prompt's two buttons and passes both through the clone map, so a
 * further button field needs its own Remap line; no action is attached here.
 */
#pragma once

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/ui/Button.h"

namespace account {

// Asks a signed-in player whether to sign out.
class LogoutPrompt : public platform::Behaviour<LogoutPrompt> {
  public:
    platform::Ref<platform::ui::Button> LogoutButton;
    platform::Ref<platform::ui::Button> CancelButton;

    void RemapReferences(const platform::CloneMap& map) override {
        map.Remap(LogoutButton);
        map.Remap(CancelButton);
    }
};

}  // namespace account
