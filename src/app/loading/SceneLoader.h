#pragma once

#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Slider.h"

namespace app {

// The splash scene's loader: loads the main scene in the background and lets it replace the splash
// only once the logo animation on the same object has played through.
class SceneLoader : public platform::Behaviour<SceneLoader> {
  public:
    static constexpr const char* kSceneToLoad = "Main";
    // The platform reports at most this while activation is held back.
    static constexpr float kHeldProgress = 0.9f;
    static constexpr double kDelayBeforeLoading = 1.0;

    // Show a progress bar (range 0 to 1) while loading.
    bool useSlider = false;
    platform::Ref<platform::ui::Slider> _slider;

    void RemapReferences(const platform::CloneMap& map) override { map.Remap(_slider); }

  protected:
    void Awake() override;

  private:
    platform::Routine LoadMainScene();
    bool LogoHasPlayed() const;

    platform::Ref<platform::Animator> _animator;
};

}  // namespace app
