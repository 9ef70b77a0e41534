#pragma once

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Signal.h"

namespace app {

// An on/off switch between two objects: on shows onObject and hides offObject, off the reverse.
class ToggleGameobjects : public platform::Behaviour<ToggleGameobjects> {
  public:
    // ---- settings
    bool StartingValue = false;
    platform::Ref<platform::GameObject> offObject;
    platform::Ref<platform::GameObject> onObject;

    // Raised with the new value at every change.
    platform::Signal<bool> OnChange;

    bool isOn() const { return isOn_; }
    // Applies the objects even when the value stays, so a set-up that was changed by hand is redone.
    void SetIsOn(bool value);

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void Awake() override;

  private:
    void Apply();
    bool isOn_ = false;
};

}  // namespace app
