#pragma once

#include "app/values/StringVar.h"
#include "platform/device/DeviceServices.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace account {

// The invite screen: the player's code (the user id) to copy or share, and the way to the redeem
// screen while the player has not redeemed a friend's code yet.
class Referral : public platform::Behaviour<Referral> {
  public:
    // ---- settings
    platform::Ref<platform::ui::Button> button;
    platform::Ref<platform::GameObject> popup;
    platform::Ref<app::StringVar> _gameId;
    platform::Ref<platform::ui::Text> code;
    platform::Ref<platform::GameObject> _guestBlocker;
    // A service of the app; it outlives the scene.
    platform::device::DeviceServices* deviceServices = nullptr;

    void RefferalClicked();

    void RemapReferences(const platform::CloneMap& map) override {
        map.Remap(button);
        map.Remap(popup);
        map.Remap(code);
        map.Remap(_guestBlocker);
    }

  protected:
    void OnEnable() override;
};

}  // namespace account
