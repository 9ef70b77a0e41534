#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/ui/ResetOnCopy.h"

namespace platform::ui {

// Something drawn in a screen rectangle (a picture or a text). It has two colours: its own `color`,
// which game code sets, and the renderer colour, which widgets fade (a button's tint, a toggle's
// checkmark) without touching `color`. The renderer multiplies the two and the group opacity above.
class Graphic : public Component {
  public:
    Color color = Color::White();
    // Only raycast targets take touches; a target takes them even when fully transparent.
    bool raycastTarget = true;

    Color rendererColor() const { return fade_->current; }
    // Sets the renderer colour at once, ending any fade in progress.
    void SetRendererColor(Color value);

    // Fades the renderer colour to `target` over `duration` seconds, of real time when
    // `ignoreTimeScale` (button tints keep fading while the game is frozen), else of game time.
    // Without `useAlpha` the alpha stays as it is. On an inactive object it applies at once.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    bool IsFading() const;

    // `color` × renderer colour, with the alpha of the group opacity above: what the renderer draws.
    Color RenderedColor() const;

  protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;

  private:
    Routine Fade(Color from, Color to, float duration, bool ignoreTimeScale);

    struct FadeState {
        Color current = Color::White();
        RoutineHandle routine;
    };
    ResetOnCopy<FadeState> fade_;
};

}  // namespace platform::ui
