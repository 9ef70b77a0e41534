#include "platform/ui/Graphic.h"

#include "platform/engine/World.h"
#include "platform/ui/CanvasGroup.h"

namespace platform::ui {

void Graphic::SetRendererColor(Color value) {
    if (fade_->routine) {
        StopCoroutine(fade_->routine);
        fade_->routine = {};
    }
    fade_->current = value;
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    if (!useAlpha) {
        target.a = fade_->current.a;
    }
    if (fade_->current == target) {
        SetRendererColor(target);
        return;
    }
    // A fade needs frames to run in; hidden or zero-length fades end where they would have ended.
    if (duration <= 0 || !gameObject().activeInHierarchy()) {
        SetRendererColor(target);
        return;
    }
    Color from = fade_->current;
    SetRendererColor(from);
    fade_->routine = StartCoroutine(Fade(from, target, duration, ignoreTimeScale));
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    Color target = fade_->current;
    target.a = alpha;
    CrossFadeColor(target, duration, ignoreTimeScale, true);
}

bool Graphic::IsFading() const {
    return fade_->routine && world().routines().IsRunning(fade_->routine);
}

Routine Graphic::Fade(Color from, Color to, float duration, bool ignoreTimeScale) {
    // The first step belongs to the frame in which the fade begins, as every later step belongs to
    // the frame that resumes it.
    float elapsed = 0;
    while (elapsed < duration) {
        const Time& clock = world().time();
        elapsed += ignoreTimeScale ? clock.unscaledDeltaTime() : clock.deltaTime();
        fade_->current = Color::Lerp(from, to, Clamp01(elapsed / duration));
        co_await NextFrame();
    }
    fade_->current = to;
    fade_->routine = {};
}

Color Graphic::RenderedColor() const {
    Color result = color * fade_->current;
    result.a *= CanvasGroup::EffectiveAlpha(gameObject());
    return result;
}

}  // namespace platform::ui
