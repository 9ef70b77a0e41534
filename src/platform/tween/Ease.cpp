/*
 * Turns an Ease and a time into progress, without keeping any state. Times at or outside the ends
 * are answered first, so the library's curves see only what lies between 0 and 1. The switch then
 * picks one tweeny easing, and Run evaluates it.
 */
#include "platform/tween/Ease.h"

#include <tweeny/easing.h>

namespace platform::tween {

namespace {
// tweeny's easings interpolate between two values; running them from 0 to 1 gives the bare curve.
template <typename Easing>
float Run(const Easing& easing, float t) {
    // The ends are floats because tweeny returns the type of its end values; integers would lose
    // the fraction.
    return easing.run(t, 0.f, 1.f);
}
}  // namespace

float EvaluateEase(Ease ease, float t) {
    // Pinned ends: tweeny's exponential curves miss 0 and 1 by 2^-10, and a tween must show exactly
    // its start value when it begins.
    if (t <= 0) {
        return 0;
    }
    // Late times stop here too, so back and elastic overshoot only between the ends.
    if (t >= 1) {
        return 1;
    }
    using tweeny::easing;
    switch (ease) {
        case Ease::Linear:
            return Run(easing::linear, t);
        // In starts slowly, Out ends slowly and InOut does both: at t = 0.5 the quadratic three
        // give 0.25, 0.75 and 0.5.
        case Ease::InQuad:
            return Run(easing::quadraticIn, t);
        case Ease::OutQuad:
            return Run(easing::quadraticOut, t);
        case Ease::InOutQuad:
            return Run(easing::quadraticInOut, t);
        // Higher powers hold back longer: at t = 0.5 cubic, quartic and quintic In give 0.125,
        // 0.0625 and 0.03125.
        case Ease::InCubic:
            return Run(easing::cubicIn, t);
        case Ease::OutCubic:
            return Run(easing::cubicOut, t);
        case Ease::InOutCubic:
            return Run(easing::cubicInOut, t);
        case Ease::InQuart:
            return Run(easing::quarticIn, t);
        case Ease::OutQuart:
            return Run(easing::quarticOut, t);
        case Ease::InOutQuart:
            return Run(easing::quarticInOut, t);
        case Ease::InQuint:
            return Run(easing::quinticIn, t);
        case Ease::OutQuint:
            return Run(easing::quinticOut, t);
        case Ease::InOutQuint:
            return Run(easing::quinticInOut, t);
        case Ease::InSine:
            return Run(easing::sinusoidalIn, t);
        case Ease::OutSine:
            return Run(easing::sinusoidalOut, t);
        case Ease::InOutSine:
            return Run(easing::sinusoidalInOut, t);
        case Ease::InExpo:
            return Run(easing::exponentialIn, t);
        case Ease::OutExpo:
            return Run(easing::exponentialOut, t);
        case Ease::InOutExpo:
            return Run(easing::exponentialInOut, t);
        case Ease::InCirc:
            return Run(easing::circularIn, t);
        case Ease::OutCirc:
            return Run(easing::circularOut, t);
        case Ease::InOutCirc:
            return Run(easing::circularInOut, t);
        // InBack dips below 0 before it climbs, about -0.088 at t = 0.5, so callers must accept
        // progress outside 0..1.
        case Ease::InBack:
            return Run(easing::backIn, t);
        case Ease::OutBack:
            return Run(easing::backOut, t);
        case Ease::InOutBack:
            return Run(easing::backInOut, t);
        case Ease::InElastic:
            return Run(easing::elasticIn, t);
        case Ease::OutElastic:
            return Run(easing::elasticOut, t);
        case Ease::InOutElastic:
            return Run(easing::elasticInOut, t);
        // Bounces turn back at the end value instead of passing it, so they stay within 0..1.
        case Ease::InBounce:
            return Run(easing::bounceIn, t);
        case Ease::OutBounce:
            return Run(easing::bounceOut, t);
        case Ease::InOutBounce:
            return Run(easing::bounceInOut, t);
    }
    // Reached only by a value that is no enumerator, such as a cast integer, which then runs
    // linearly.
    return t;
}

}  // namespace platform::tween
