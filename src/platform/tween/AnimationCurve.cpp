/*
 * Keeps keyframes sorted by time, with no time used twice, and blends between neighbours with
 * cubic Hermite weights. The constructor sets up that order, and the editing methods keep it by
 * inserting at the sorted place. Evaluate depends on it, both for its binary search and for
 * segments longer than zero.
 */
#include "platform/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace platform::tween {

namespace {
bool EarlierThan(const Keyframe& key, float time) {
    return key.time < time;
}
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    // Stable, so keys that share a time stay in the order given and the first one survives the
    // pass below.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    keys.erase(std::unique(keys.begin(), keys.end(),
                           [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
               keys.end());
    keys_ = std::move(keys);
}

AnimationCurve AnimationCurve::Linear(float startTime, float startValue, float endTime, float endValue) {
    // Equal times would divide by zero in the slope; one key holds startValue everywhere and
    // endValue is dropped.
    if (startTime == endTime) {
        return AnimationCurve({Keyframe{startTime, startValue, 0, 0}});
    }
    float slope = (endValue - startValue) / (endTime - startTime);
    return AnimationCurve({Keyframe{startTime, startValue, 0, slope}, Keyframe{endTime, endValue, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float startTime, float startValue, float endTime, float endValue) {
    if (startTime == endTime) {
        return AnimationCurve({Keyframe{startTime, startValue, 0, 0}});
    }
    // Zero slopes leave only the values' own weights: from 0 to 1, a quarter of the way gives
    // 0.15625.
    return AnimationCurve({Keyframe{startTime, startValue, 0, 0}, Keyframe{endTime, endValue, 0, 0}});
}

int AnimationCurve::AddKey(Keyframe key) {
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time, EarlierThan);
    if (at != keys_.end() && at->time == key.time) {
        return -1;
    }
    at = keys_.insert(at, key);
    return static_cast<int>(at - keys_.begin());
}

int AnimationCurve::MoveKey(size_t index, Keyframe key) {
    if (index >= keys_.size()) {
        return -1;
    }
    Keyframe previous = keys_[index];
    // The old key goes first, so that its own time does not count as taken when only its value or
    // tangents change.
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
    int landed = AddKey(key);
    if (landed < 0) {
        // A refused AddKey inserts nothing, so the old index is still the right place.
        keys_.insert(keys_.begin() + static_cast<std::ptrdiff_t>(index), previous);
    }
    return landed;
}

void AnimationCurve::RemoveKey(size_t index) {
    if (index < keys_.size()) {
        keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) {
        return 0;
    }
    if (time <= keys_.front().time) {
        return keys_.front().value;
    }
    if (time >= keys_.back().time) {
        return keys_.back().value;
    }
    // The first key after `time`; the clamps above guarantee one before it as well.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& left = *(next - 1);
    const Keyframe& right = *next;
    // Must come before the blend, where an infinite tangent times a zero weight would give NaN.
    if (std::isinf(left.outTangent) || std::isinf(right.inTangent)) {
        return left.value;
    }
    // Tangents are slopes per unit of time, so they scale with the segment's length.
    float span = right.time - left.time;
    float s = (time - left.time) / span;
    float s2 = s * s;
    float s3 = s2 * s;
    // At s = 0.5 the four weights are 0.5, 0.125, 0.5 and -0.125, so equal tangents cancel out and
    // the result is the mean of the two values.
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * left.value + h10 * span * left.outTangent + h01 * right.value + h11 * span * right.inTangent;
}

}  // namespace platform::tween
