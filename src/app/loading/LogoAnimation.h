#pragma once

#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"

namespace app {

// The end of a splash logo animation: loads the scene after the splash (build index 1). A scene that
// uses it in place of a SceneLoader gets the call when the animator on the same object has played its
// clip through once, as an event at the clip's last frame would.
class LogoAnimation : public platform::Behaviour<LogoAnimation> {
  public:
    static constexpr int kSceneAfterSplash = 1;

    void OnComplete();

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    platform::Ref<platform::Animator> animator_;
    bool completed_ = false;
};

}  // namespace app
