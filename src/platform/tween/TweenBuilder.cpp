/*
 * Forwards each setting to the tween the builder refers to and returns the builder, so that calls
 * chain. The builder holds the tween's id and not a pointer, so every setter asks the system for
 * the tween again.
 */
#include "platform/tween/TweenBuilder.h"

#include "platform/tween/TweenSystem.h"

namespace platform::tween {

// Null once the tween has finished, even before the system has dropped it, which is why the
// setters test the result.
Tween* TweenBuilder::Target() const {
    return system_->Find(id_);
}

TweenBuilder& TweenBuilder::SetDelay(float seconds) {
    if (Tween* tween = Target()) {
        tween->SetDelay(seconds);
    }
    return *this;
}

TweenBuilder& TweenBuilder::SetEase(Ease ease) {
    if (Tween* tween = Target()) {
        tween->SetEase(ease);
    }
    return *this;
}

TweenBuilder& TweenBuilder::SetCurve(AnimationCurve curve) {
    if (Tween* tween = Target()) {
        tween->SetCurve(std::move(curve));
    }
    return *this;
}

TweenBuilder& TweenBuilder::SetLoops(int count, LoopType type) {
    if (Tween* tween = Target()) {
        tween->SetLoops(count, type);
    }
    return *this;
}

TweenBuilder& TweenBuilder::SetClock(TweenClock clock) {
    if (Tween* tween = Target()) {
        tween->SetClock(clock);
    }
    return *this;
}

TweenBuilder& TweenBuilder::OnComplete(std::function<void()> callback) {
    if (Tween* tween = Target()) {
        tween->SetOnComplete(std::move(callback));
    }
    return *this;
}

}  // namespace platform::tween
