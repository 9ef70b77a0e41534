#include "app/loading/LogoAnimation.h"

#include "platform/engine/World.h"

namespace app {

void LogoAnimation::Awake() {
    animator_ = GetComponent<platform::Animator>();
}

void LogoAnimation::LateUpdate() {
    // Animations advance just before LateUpdate, so the clip's end is seen in the frame it is reached.
    if (!completed_ && animator_ && animator_->isActiveAndEnabled() && animator_->normalizedTime() >= 1) {
        OnComplete();
    }
}

void LogoAnimation::OnComplete() {
    completed_ = true;
    world().LoadScene(kSceneAfterSplash);
}

}  // namespace app
