#pragma once

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/ui/Button.h"

namespace app {

// Fades the object's group (its CanvasGroup) with a button's interactable flag: `_activeAlpha` while
// the button can be pressed, `_inactiveAlpha` while it cannot. The group takes touches while the
// button is interactable, or always with `_blocksOnInactive`, so a faded button can still keep taps
// from what lies under it.
class SetCanvasByButtonInteractable : public platform::Behaviour<SetCanvasByButtonInteractable> {
  public:
    // ---- settings
    platform::Ref<platform::ui::Button> _btn;
    float _activeAlpha = 1;
    float _inactiveAlpha = 0.5f;
    bool _blocksOnInactive = false;

    void RemapReferences(const platform::CloneMap& map) override { map.Remap(_btn); }

  protected:
    // The flag changes without telling anyone, so it is read every frame.
    void Update() override;
};

}  // namespace app
