/*
 * Lays out the splash on a canvas of its own: a background, a progress bar near the bottom and the
 * logo above it. The logo object carries both the animator and the loader of the main scene, and
 * the loader is handed the bar's slider to show its progress.
 */
#include "scenes/SplashScene.h"

#include "app/loading/SceneLoader.h"
#include "platform/engine/Animator.h"
#include "platform/log/Log.h"
#include "platform/ui/Slider.h"
#include "scenes/SceneCatalog.h"
#include "scenes/ScreenParts.h"

namespace scenes {

void BuildSplashScene(platform::World& world) {
    platform::GameObject& canvas = CreateCanvas(world, "SplashCanvas");
    platform::GameObject& background = CreateFullScreen(world, "Background", canvas);
    AddImage(background, kBackgroundColor);

    platform::GameObject& bar = CreatePlaced(world, "ProgressBar", canvas, {0.5f, 0.2f}, {700, 40});
    AddImage(bar, kPanelColor);
    // Gets no size or anchors here; its extent is left to the slider, which holds it as its fill
    // rectangle.
    platform::GameObject& fill = world.CreateObject("Fill", &bar);
    AddImage(fill, kAccentColor);
    auto& slider = bar.AddComponent<platform::ui::Slider>();
    slider.fillRect = fill;

    platform::GameObject& logo = CreatePlaced(world, "Logo", canvas, {0.5f, 0.55f}, {600, 600});
    CreateText(world, "Title", logo, "Tarrowin", 140, {0.5f, 0.5f}, {960, 240});
    // One pass lasts 2 seconds, so the main scene appears no sooner than that, however fast it
    // loads.
    auto& animator = logo.AddComponent<platform::Animator>();
    // The logo keeps pulsing while the main scene finishes loading; the loader waits for one pass.
    animator.clips = {{"LogoPulse", kLogoAnimationSeconds, true}};
    auto& loader = logo.AddComponent<app::SceneLoader>();
    loader.useSlider = true;
    loader._slider = slider;
    platform::log::Info("Scene built: {}", kSplashScene);
}

}  // namespace scenes
