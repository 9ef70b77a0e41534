#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "platform/engine/EngineObject.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Ease.h"

namespace platform::tween {

// Names one tween of a TweenSystem. Ids are never reused, so a stale id simply names nothing.
struct TweenId {
    uint64_t value = 0;

    explicit operator bool() const { return value != 0; }
    bool operator==(const TweenId&) const = default;
};

enum class LoopType {
    Restart,   // every cycle runs from the start value to the end value
    PingPong,  // cycles alternate forwards and backwards
};

enum class TweenClock {
    Game,      // game time: slowed, sped up and frozen by the time scale
    Unscaled,  // independent of the time scale
};

// Timing, easing and looping of one tween. What it moves lives in a subclass, which only has to read
// its start value, apply an eased progress and set either end exactly.
class Tween {
  public:
    static constexpr int kInfiniteLoops = -1;

    Tween(TweenId id, Ref<EngineObject> owner, float duration);
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    TweenId id() const { return id_; }

    void SetDelay(float seconds) { delay_ = seconds > 0 ? seconds : 0; }
    void SetEase(Ease ease) {
        ease_ = ease;
        curve_.reset();
    }
    void SetCurve(AnimationCurve curve) { curve_ = std::move(curve); }
    // 0 counts as 1; any negative count loops forever.
    void SetLoops(int count, LoopType type);
    void SetClock(TweenClock clock) { clock_ = clock; }
    void SetOnComplete(std::function<void()> callback) { onComplete_ = std::move(callback); }

    TweenClock clock() const { return clock_; }
    bool infinite() const { return loops_ < 0; }
    bool finished() const { return finished_; }
    // A tween without an owner is bound to nothing and ends only by itself or by Kill.
    bool TargetAlive() const { return owner_.GetUnchecked() == nullptr || owner_.get() != nullptr; }

    // Moves the clock on by `delta` seconds. Returns true once the last cycle has ended; the final
    // value is then set exactly.
    bool Advance(double delta);
    // Sets the final value at once, even from inside the delay.
    void JumpToEnd();

    void MarkFinished() { finished_ = true; }
    // Hands the completion over so that it can run once at most.
    std::function<void()> TakeOnComplete() { return std::exchange(onComplete_, nullptr); }

  protected:
    enum class Endpoint { Start, End };

    // Called once, when the delay is over (or on a jump to the end): fix the start value.
    virtual void Begin() = 0;
    // Sets start + (end - start) * progress; progress may leave 0..1.
    virtual void Apply(float progress) = 0;
    virtual void ApplyEndpoint(Endpoint endpoint) = 0;

  private:
    float Shape(float t) const;
    float ProgressAt(double elapsed) const;
    Endpoint FinalEndpoint() const;

    TweenId id_;
    Ref<EngineObject> owner_;
    double duration_;
    double delay_ = 0;
    double delayElapsed_ = 0;
    double elapsed_ = 0;
    Ease ease_ = Ease::Linear;
    std::optional<AnimationCurve> curve_;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    TweenClock clock_ = TweenClock::Game;
    std::function<void()> onComplete_;
    bool started_ = false;
    bool finished_ = false;
};

}  // namespace platform::tween
