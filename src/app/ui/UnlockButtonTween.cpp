/*
 * Starts the endless sweep on enabling and ends it on disabling, keeping the tween's id in
 * between.
 */
#include "app/ui/UnlockButtonTween.h"

#include "platform/tween/TweenSystem.h"

namespace app {

void UnlockButtonTween::OnEnable() {
    if (!shine) {
        return;
    }
    namespace tween = platform::tween;
    sweep_ = tween::TweenSystem::Of(world())
                 .LocalPosition(shine->transform(), start, end, duration)
                 .SetDelay(delay)
                 .SetEase(easeInOutStrong ? tween::Ease::InOutQuint : tween::Ease::Linear)
                 .SetLoops(tween::Tween::kInfiniteLoops,
                           pingPong ? tween::LoopType::PingPong : tween::LoopType::Restart)
                 .SetClock(tween::TweenClock::Game);
}

void UnlockButtonTween::OnDisable() {
    // Empty when there was no shine to sweep; clearing the id keeps a second disabling from
    // killing the same sweep again.
    if (sweep_) {
        platform::tween::TweenSystem::Of(world()).Kill(sweep_);
        sweep_ = {};
    }
}

}  // namespace app
