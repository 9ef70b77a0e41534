#include "scenes/SceneCatalog.h"

#include "scenes/MainScene.h"
#include "scenes/SplashScene.h"

namespace scenes {

platform::GameObject& CreateCanvas(platform::World& world, const char* name) {
    platform::GameObject& canvas = world.CreateObject(name);
    canvas.rectTransform()->SetSizeDelta({kReferenceWidth, kReferenceHeight});
    return canvas;
}

void RegisterScenes(platform::World& world, app::GameServices& services, app::ValueAssets& values) {
    world.RegisterScene(kSplashScene, [](platform::World& scene) { BuildSplashScene(scene); });
    world.RegisterScene(kMainScene, [&services, &values](platform::World& scene) {
        BuildMainScene(scene, services, values);
    });
}

}  // namespace scenes
