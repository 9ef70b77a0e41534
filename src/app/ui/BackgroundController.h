#pragma once

#include <string>

#include "platform/display/Camera.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"

namespace app {

// Picks the background picture for the screen's shape: `normalBG` for screens wider than half their
// height, `iPhoneXBG` for taller ones, whose extra height the normal picture would leave bare.
class BackgroundController : public platform::Behaviour<BackgroundController> {
  public:
    static constexpr float kTallAspect = 0.5f;

    // ---- settings (picture names)
    std::string normalBG;
    std::string iPhoneXBG;
    platform::Ref<platform::display::Camera> cam;

    void RemapReferences(const platform::CloneMap& map) override { map.Remap(cam); }

  protected:
    void Awake() override;
};

}  // namespace app
