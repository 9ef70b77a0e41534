#pragma once

#include <cstddef>
#include <vector>

namespace platform::tween {

// One key of a curve: the value at a time and the slopes arriving at (in) and leaving (out) it.
// An infinite slope holds the left key's value until the next key (a step).
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    bool operator==(const Keyframe&) const = default;
};

// An editable curve through keyframes, evaluated piecewise with cubic Hermite segments. Keys stay
// sorted by time and no two share a time. Before the first key it holds the first value, after the
// last key the last value. Values are free to leave 0..1, so a tween eased by a curve may overshoot.
class AnimationCurve {
  public:
    AnimationCurve() = default;
    // Keys in any order; of keys sharing a time the first is kept.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (startTime, startValue) to (endTime, endValue).
    static AnimationCurve Linear(float startTime, float startValue, float endTime, float endValue);
    // Flat at both ends, an S between them.
    static AnimationCurve EaseInOut(float startTime, float startValue, float endTime, float endValue);

    const std::vector<Keyframe>& keys() const { return keys_; }
    size_t length() const { return keys_.size(); }

    // Returns the index the key landed at, or -1 when a key already sits at its time.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
    // Replaces the key at `index`; returns its new index (keys re-sort), or -1 when `index` is out of
    // range or another key already sits at the new time (the curve is then unchanged).
    int MoveKey(size_t index, Keyframe key);
    // Out-of-range indices are ignored.
    void RemoveKey(size_t index);

    float Evaluate(float time) const;

  private:
    std::vector<Keyframe> keys_;
};

}  // namespace platform::tween
