/*
 * Makes the two scenes known to the world as callbacks that build them on demand, and supplies the
 * root canvas of reference size.
 */
#include "scenes/SceneCatalog.h"

#include <memory>
#include <utility>

#include "cards/CardDefinitions.h"
#include "scenes/MainScene.h"
#include "scenes/SplashScene.h"

namespace scenes {

platform::GameObject& CreateCanvas(platform::World& world, const char* name) {
    platform::GameObject& canvas = world.CreateObject(name);
    canvas.rectTransform()->SetSizeDelta({kReferenceWidth, kReferenceHeight});
    return canvas;
}

void RegisterScenes(platform::World& world, app::GameServices& services, app::ValueAssets& values,
                    std::shared_ptr<cards::CardDefinitions> definitions) {
    world.RegisterScene(kSplashScene, [](platform::World& scene) { BuildSplashScene(scene); });
    // The services and values are captured by reference, but the shared pointer is copied, so the
    // registration itself keeps the definitions alive.
    world.RegisterScene(kMainScene, [&services, &values, definitions](platform::World& scene) {
        BuildMainScene(scene, services, values, definitions);
    });
}

}  // namespace scenes
