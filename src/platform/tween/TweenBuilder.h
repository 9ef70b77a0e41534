#pragma once

#include <functional>

#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace platform::tween {

class TweenSystem;

// Sets up a tween just created by a TweenSystem. The settings apply from the tween's next update, so
// they belong in the statement that creates it:
//   TweenId id = tweens.LocalScale(t, from, to, 0.3f).SetDelay(0.1f).SetEase(Ease::OutBack);
// Once the tween is gone the setters do nothing.
class TweenBuilder {
  public:
    TweenBuilder(TweenSystem& system, TweenId id) : system_(&system), id_(id) {}

    TweenBuilder& SetDelay(float seconds);
    TweenBuilder& SetEase(Ease ease);
    // Progress follows the curve at the normalised time instead of a named ease.
    TweenBuilder& SetCurve(AnimationCurve curve);
    // `count` cycles (Tween::kInfiniteLoops: forever).
    TweenBuilder& SetLoops(int count, LoopType type = LoopType::Restart);
    TweenBuilder& SetClock(TweenClock clock);
    // Runs once, inside the tween update, after the final value is set. Never for endless tweens.
    TweenBuilder& OnComplete(std::function<void()> callback);

    TweenId id() const { return id_; }
    operator TweenId() const { return id_; }  // NOLINT(google-explicit-constructor)

  private:
    Tween* Target() const;

    TweenSystem* system_;
    TweenId id_;
};

}  // namespace platform::tween
