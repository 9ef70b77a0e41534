#include "app/loading/SceneLoader.h"

#include <algorithm>

#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace app {

void SceneLoader::Awake() {
    _animator = GetComponent<platform::Animator>();
    if (!_animator) {
        // Without an animation to wait for the splash would stay forever.
        platform::log::Warning("SceneLoader on {} has no animator: the main scene starts once loaded",
                               name());
    }
    if (_slider) {
        _slider->gameObject().SetActive(useSlider);
        if (useSlider) {
            _slider->SetValue(0);
        }
    } else if (useSlider) {
        platform::log::Error("SceneLoader on {} should show a progress bar but has none", name());
    }
    StartCoroutine(LoadMainScene());
}

bool SceneLoader::LogoHasPlayed() const {
    // A clip that does not loop stops at exactly 1 and plays no more: it has played through too.
    return !_animator || _animator->normalizedTime() > 1 || !_animator->IsPlaying();
}

platform::Routine SceneLoader::LoadMainScene() {
    co_await platform::WaitForSeconds(kDelayBeforeLoading);
    std::shared_ptr<platform::SceneLoadOperation> operation = world().LoadSceneAsync(kSceneToLoad);
    operation->SetAllowSceneActivation(false);
    while (!operation->isDone()) {
        if (useSlider) {
            if (_slider) {
                _slider->SetValue(std::clamp(operation->progress() / kHeldProgress, 0.0f, 1.0f));
            }
            platform::log::Debug("Loading {}: {}", kSceneToLoad, operation->progress());
        }
        co_await platform::NextFrame();
        if (LogoHasPlayed()) {
            operation->SetAllowSceneActivation(true);
        }
    }
}

}  // namespace app
