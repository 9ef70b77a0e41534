#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/ui/CanvasGroup.h"

namespace app {

// Slides a screen by its anchors (and fades its group opacity on the way) when the screen machine
// switches between the menu and the gameplay screen.
class StateTransition : public platform::Behaviour<StateTransition> {
  public:
    // The rectangle that slides; taken from the first of `_targets` on first use when not set.
    platform::Ref<platform::GameObject> _rectTransform;
    // What ResetObj and Animate move; at least one.
    std::vector<platform::Ref<platform::GameObject>> _targets;
    // Faded during a slide when set.
    platform::Ref<platform::ui::CanvasGroup> _canvasGroup;
    // Opacity at the start and the end of the slide under way.
    float _startAlpha = 0;
    float _endAlpha = 0;
    bool _hasSetInitAnchors = false;

    // Places the anchors once in the lifetime of this transition; later calls leave them alone, so a
    // screen that slid out comes back from where it was left.
    void SetStartAnchors(platform::Vector2 min, platform::Vector2 max);
    // Moves the anchors to the end anchors over `duration` game seconds, frame by frame, then calls
    // `callback` (when there is one).
    void AnimateAnchors(platform::Vector2 endMin, platform::Vector2 endMax, float duration,
                        std::function<void()> callback);
    // Puts every target at the world origin.
    void ResetObj();
    // Tweens every target's local position; only the last target's tween reports its end.
    void Animate(platform::Vector3 start, platform::Vector3 end, float duration,
                 std::function<void()> callback);

    void RemapReferences(const platform::CloneMap& map) override;

  private:
    platform::RectTransform* Rect();
    platform::Routine Slide(platform::Vector2 endMin, platform::Vector2 endMax, float duration,
                            std::function<void()> callback);
};

}  // namespace app
