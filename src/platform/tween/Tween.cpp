#include "platform/tween/Tween.h"

#include <cmath>

namespace platform::tween {

namespace {
// Frame deltas are summed in doubles; a last cycle that falls short of its end by rounding alone
// still ends in that frame.
constexpr double kTolerance = 1e-9;
}  // namespace

Tween::Tween(TweenId id, Ref<EngineObject> owner, float duration)
    : id_(id), owner_(std::move(owner)), duration_(duration > 0 ? duration : 0) {}

void Tween::SetLoops(int count, LoopType type) {
    loops_ = count == 0 ? 1 : (count < 0 ? kInfiniteLoops : count);
    loopType_ = type;
}

float Tween::Shape(float t) const {
    return curve_ ? curve_->Evaluate(t) : EvaluateEase(ease_, t);
}

float Tween::ProgressAt(double elapsed) const {
    if (duration_ <= 0) {
        return Shape(1);
    }
    double cycles = elapsed / duration_;
    double cycle = std::floor(cycles);
    auto local = static_cast<float>(cycles - cycle);
    bool backwards = loopType_ == LoopType::PingPong && std::fmod(cycle, 2.0) == 1.0;
    // A backward cycle replays the forward one in reverse, ease included.
    return Shape(backwards ? 1 - local : local);
}

Tween::Endpoint Tween::FinalEndpoint() const {
    return loopType_ == LoopType::PingPong && loops_ % 2 == 0 ? Endpoint::Start : Endpoint::End;
}

bool Tween::Advance(double delta) {
    if (!started_) {
        delayElapsed_ += delta;
        if (delayElapsed_ < delay_) {
            return false;
        }
        // What is left of this frame after the delay already counts.
        delta = delayElapsed_ - delay_;
        started_ = true;
        Begin();
    }
    elapsed_ += delta;
    if (!infinite() && elapsed_ >= duration_ * loops_ - kTolerance) {
        ApplyEndpoint(FinalEndpoint());
        return true;
    }
    if (infinite() && duration_ > 0) {
        // Two cycles make one period for both loop types; keeps the clock small on endless tweens.
        elapsed_ = std::fmod(elapsed_, 2 * duration_);
    }
    Apply(ProgressAt(elapsed_));
    return false;
}

void Tween::JumpToEnd() {
    if (!started_) {
        started_ = true;
        Begin();
    }
    ApplyEndpoint(FinalEndpoint());
}

}  // namespace platform::tween
