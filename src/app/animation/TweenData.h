#pragma once

#include "app/animation/TweenType.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/tween/AnimationCurve.h"

namespace app {

// One tween of an animation sequence. A new entry is a quarter-second linear fade in.
struct TweenData {
    // Ignored in a repeater, which tweens each of its own targets instead.
    platform::Ref<platform::GameObject> Target;
    ::app::TweenType TweenType = ::app::TweenType::Alpha;
    // Normalised time to progress; may leave 0..1.
    platform::tween::AnimationCurve Curve = platform::tween::AnimationCurve::Linear(0, 0, 1, 1);
    float Duration = 0.25f;
    // Within the step.
    float Delay = 0;
    platform::Vector3 StartingScale;
    platform::Vector3 EndScale;
    platform::Vector2 StartPos;
    platform::Vector2 EndPos;
    float StartAlpha = 0;
    float EndAlpha = 1;

    bool IsPositionTween() const {
        return TweenType == ::app::TweenType::Position ||
               TweenType == ::app::TweenType::AnchoredPositionAbsolute ||
               TweenType == ::app::TweenType::AnchoredPositionRelative;
    }
    bool IsScaleTween() const { return TweenType == ::app::TweenType::Scale; }
    bool IsAlphaTween() const { return TweenType == ::app::TweenType::Alpha; }
};

}  // namespace app
