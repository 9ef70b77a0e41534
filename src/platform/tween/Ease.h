#pragma once

namespace platform::tween {

// The named progress curves a tween can run through. Each maps 0 to 0 and 1 to 1; back and elastic
// leave 0..1 on the way.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Progress at normalised time `t` (0..1).
float EvaluateEase(Ease ease, float t);

}  // namespace platform::tween
