#pragma once

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"

namespace app {

// A shine that keeps sweeping across a button while the button shows: its local position runs from
// `start` to `end` over `duration` after `delay`, forever, back and forth with `pingPong`, else
// starting over. It runs on game time, so it freezes with the game.
class UnlockButtonTween : public platform::Behaviour<UnlockButtonTween> {
  public:
    // ---- settings
    platform::Ref<platform::GameObject> shine;
    platform::Vector3 start;
    platform::Vector3 end;
    float duration = 1;
    float delay = 0;
    // A strong ease in and out; linear otherwise.
    bool easeInOutStrong = false;
    bool pingPong = false;

    void RemapReferences(const platform::CloneMap& map) override { map.Remap(shine); }

  protected:
    void OnEnable() override;
    // An endless tween would otherwise pile up one more sweep at each showing.
    void OnDisable() override;

  private:
    platform::tween::TweenId sweep_;
};

}  // namespace app
