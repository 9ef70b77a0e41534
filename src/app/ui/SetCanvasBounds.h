#pragma once

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Math.h"

namespace app {

// Keeps a full-screen panel inside the device's safe area (clear of notches and rounded corners),
// refitting it whenever the area changes, as it does when the phone turns or a bar comes and goes.
class SetCanvasBounds : public platform::Behaviour<SetCanvasBounds> {
  public:
    // ---- settings
    // The rectangle to fit; the own object when not set.
    platform::Ref<platform::GameObject> _panel;

    // ---- run time
    // Empty until the first fit, so the first frame always fits.
    platform::Rect _lastSafeArea;

    void RemapReferences(const platform::CloneMap& map) override { map.Remap(_panel); }

  protected:
    void Update() override;
};

}  // namespace app
