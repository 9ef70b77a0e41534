#pragma once

#include "app/values/StringVar.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace app {

// The lobby's menu of the other screens: it greets the player by first name, and shows the cash-out
// and redeem entries unless the build is under store review (never, in this build).
class SideMenu : public platform::Behaviour<SideMenu> {
  public:
    // ---- settings
    platform::Ref<StringVar> Name;
    platform::Ref<platform::ui::Text> text;
    platform::Ref<platform::ui::Button> _cashoutButton;
    platform::Ref<platform::ui::Button> _redeemButton;

    void RemapReferences(const platform::CloneMap& map) override {
        map.Remap(text);
        map.Remap(_cashoutButton);
        map.Remap(_redeemButton);
    }

  protected:
    void Awake() override;
    void OnEnable() override;
};

}  // namespace app
