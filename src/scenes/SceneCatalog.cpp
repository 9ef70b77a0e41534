#include "scenes/SceneCatalog.h"

#include "platform/log/Log.h"

namespace scenes {

platform::GameObject& CreateCanvas(platform::World& world, const char* name) {
    platform::GameObject& canvas = world.CreateObject(name);
    canvas.rectTransform()->SetSizeDelta({kReferenceWidth, kReferenceHeight});
    return canvas;
}

namespace {
void BuildSplash(platform::World& world) {
    platform::GameObject& canvas = CreateCanvas(world, "SplashCanvas");
    platform::GameObject& logo = world.CreateObject("Logo", &canvas);
    logo.rectTransform()->SetSizeDelta({600, 600});
    platform::log::Info("Scene built: {}", kSplashScene);
}

void BuildMain(platform::World& world) {
    CreateCanvas(world, "MainCanvas");
    platform::log::Info("Scene built: {}", kMainScene);
}
}  // namespace

void RegisterScenes(platform::World& world) {
    world.RegisterScene(kSplashScene, BuildSplash);
    world.RegisterScene(kMainScene, BuildMain);
}

}  // namespace scenes
