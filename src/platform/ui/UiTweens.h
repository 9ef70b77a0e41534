#pragma once

#include "platform/tween/TweenSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace platform::ui {

// Tweens of the two UI properties the tween runner cannot know about by itself. Each lives as long
// as its target: a group or graphic destroyed mid-tween ends it quietly.

inline tween::TweenBuilder TweenAlpha(tween::TweenSystem& tweens, CanvasGroup& group, float from, float to,
                                      float duration) {
    CanvasGroup* target = &group;
    return tweens.Value<float>(
        Ref<EngineObject>(&group), [target](float alpha) { target->alpha = alpha; }, from, to, duration);
}

inline tween::TweenBuilder TweenColor(tween::TweenSystem& tweens, Graphic& graphic, Color from, Color to,
                                      float duration) {
    Graphic* target = &graphic;
    return tweens.Value<Color>(
        Ref<EngineObject>(&graphic), [target](Color color) { target->color = color; }, from, to, duration);
}

}  // namespace platform::ui
