/*
 * Moves a screen in two separate ways: by sliding its anchors in a coroutine, or by placing or
 * tweening the positions of its targets. The slide starts from the anchors the rectangle has at
 * that moment, so SetStartAnchors has to come first when a screen must enter from a set side. The
 * callback marks the end of the movement.
 */
#include "app/navigation/StateTransition.h"

#include <algorithm>

#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/tween/TweenSystem.h"

namespace app {

using platform::Vector2;
using platform::Vector3;

namespace {
// At or above this the screen counts as shown, and a slide fades it out; anything less fades in.
constexpr float kShownAlpha = 0.99f;
}  // namespace

// A reference emptied by destruction is filled again from the first target; the result is null
// when that is gone too, so callers check it.
platform::RectTransform* StateTransition::Rect() {
    if (!_rectTransform && !_targets.empty()) {
        _rectTransform = _targets.front();
    }
    return _rectTransform ? _rectTransform->rectTransform() : nullptr;
}

void StateTransition::SetStartAnchors(Vector2 min, Vector2 max) {
    if (_hasSetInitAnchors) {
        return;
    }
    platform::RectTransform* rect = Rect();
    if (!rect) {
        platform::log::Error("StateTransition on {} has no screen rectangle to place", name());
        return;
    }
    rect->SetAnchors(min, max);
    rect->SetAnchoredPosition(Vector2::Zero());
    // Set only after the anchors are placed, so a call that found no rectangle can be repeated.
    _hasSetInitAnchors = true;
}

void StateTransition::AnimateAnchors(Vector2 endMin, Vector2 endMax, float duration,
                                     std::function<void()> callback) {
    if (!Rect()) {
        // Nothing to slide: go on at once, so the screen change is not left hanging.
        platform::log::Error("StateTransition on {} has no screen rectangle to slide", name());
        if (callback) {
            callback();
        }
        return;
    }
    StartCoroutine(Slide(endMin, endMax, duration, std::move(callback)));
}

platform::Routine StateTransition::Slide(Vector2 endMin, Vector2 endMax, float duration,
                                         std::function<void()> callback) {
    platform::RectTransform* rect = Rect();
    const Vector2 startMin = rect->anchorMin();
    const Vector2 startMax = rect->anchorMax();
    if (_canvasGroup) {
        _startAlpha = _canvasGroup->alpha;
        // The direction follows from the current opacity: 1 fades to 0, while 0 or a half-faded
        // 0.5 goes to 1.
        _endAlpha = _startAlpha >= kShownAlpha ? 0.f : 1.f;
    }
    float elapsed = 0;
    // The pass that steps past the duration still runs, with t clamped to 1, so the slide lands
    // exactly on its end anchors. With 0.5 s and frames of 0.2 s, t is 0.4, 0.8, then 1.
    while (elapsed <= duration) {
        elapsed += world().time().deltaTime();
        const float t = duration > 0 ? std::clamp(elapsed / duration, 0.f, 1.f) : 1.f;
        // The target object may have been destroyed while its screen slid.
        if ((rect = Rect()) != nullptr) {
            rect->SetAnchors(Vector2::Lerp(startMin, endMin, t), Vector2::Lerp(startMax, endMax, t));
            rect->SetAnchoredPosition(Vector2::Zero());
        }
        if (_canvasGroup) {
            _canvasGroup->alpha = _startAlpha + (_endAlpha - _startAlpha) * t;
        }
        co_await platform::NextFrame();
    }
    // Reached one frame after the final placement, even if the rectangle was destroyed on the way.
    if (callback) {
        callback();
    }
}

void StateTransition::ResetObj() {
    for (const auto& target : _targets) {
        if (target) {
            target->transform().SetPosition(Vector3::Zero());
        }
    }
}

void StateTransition::Animate(Vector3 start, Vector3 end, float duration, std::function<void()> callback) {
    auto& tweens = platform::tween::TweenSystem::Of(world());
    for (size_t i = 0; i < _targets.size(); ++i) {
        if (!_targets[i]) {
            continue;
        }
        auto tween = tweens.LocalPosition(_targets[i]->transform(), start, end, duration);
        // Tied to the last index so that several targets do not run the callback several times.
        if (i + 1 == _targets.size() && callback) {
            tween.OnComplete(callback);
        }
    }
}

void StateTransition::RemapReferences(const platform::CloneMap& map) {
    map.Remap(_rectTransform);
    map.Remap(_canvasGroup);
    for (auto& target : _targets) {
        map.Remap(target);
    }
}

}  // namespace app
