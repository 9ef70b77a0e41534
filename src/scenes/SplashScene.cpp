#include "scenes/SplashScene.h"

#include "app/loading/SceneLoader.h"
#include "platform/engine/Animator.h"
#include "platform/log/Log.h"
#include "platform/ui/Slider.h"
#include "scenes/SceneCatalog.h"

namespace scenes {

void BuildSplashScene(platform::World& world) {
    platform::GameObject& canvas = CreateCanvas(world, "SplashCanvas");

    platform::GameObject& bar = world.CreateObject("ProgressBar", &canvas);
    bar.rectTransform()->SetAnchorMin({0.5f, 0.2f});
    bar.rectTransform()->SetAnchorMax({0.5f, 0.2f});
    bar.rectTransform()->SetSizeDelta({700, 40});
    platform::GameObject& fill = world.CreateObject("Fill", &bar);
    auto& slider = bar.AddComponent<platform::ui::Slider>();
    slider.fillRect = fill;

    platform::GameObject& logo = world.CreateObject("Logo", &canvas);
    logo.rectTransform()->SetSizeDelta({600, 600});
    auto& animator = logo.AddComponent<platform::Animator>();
    // The logo keeps pulsing while the main scene finishes loading; the loader waits for one pass.
    animator.clips = {{"LogoPulse", kLogoAnimationSeconds, true}};
    auto& loader = logo.AddComponent<app::SceneLoader>();
    loader.useSlider = true;
    loader._slider = slider;
    platform::log::Info("Scene built: {}", kSplashScene);
}

}  // namespace scenes
