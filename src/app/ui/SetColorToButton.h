#pragma once

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/ui/Button.h"

namespace app {

// Colours the text on its object as a button's label: the button's normal colour while the button
// is interactable, its disabled colour while it is not. The raw colours of the button's colour block
// are taken, not the tint the button fades to.
class SetColorToButton : public platform::Behaviour<SetColorToButton> {
  public:
    // ---- settings
    platform::Ref<platform::ui::Button> _targetButton;

    void RemapReferences(const platform::CloneMap& map) override { map.Remap(_targetButton); }

  protected:
    void Update() override;
};

}  // namespace app
