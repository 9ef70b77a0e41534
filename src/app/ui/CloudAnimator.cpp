/*
 * Starts the clip afresh on every enable, so a random start is drawn anew each time the object
 * shows.
 */
#include "app/ui/CloudAnimator.h"

#include <string>

#include "platform/engine/Animator.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"

namespace app {

void CloudAnimator::OnEnable() {
    auto* animator = GetComponent<platform::Animator>();
    if (animator == nullptr || animator->clips.empty()) {
        return;
    }
    // An empty default name falls back to the first clip, which exists because an empty list has
    // already returned.
    const std::string clip =
        animator->defaultClip.empty() ? animator->clips.front().name : animator->defaultClip;
    float time = 0;
    if (_randomStart) {
        time = platform::Random::Default().Value();
        platform::log::Info("setting time to: {}", time);
    }
    animator->Play(clip, time);
}

}  // namespace app
