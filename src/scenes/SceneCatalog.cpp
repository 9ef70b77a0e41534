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

void RegisterScenes(platform::World& world, app::GameServices& services, app::ValueAssets& values) {
    // Card play and its events point at the definitions, so they outlive every scene. A refusal has
    // been logged; the lobby then leaves every card out.
    auto read = cards::CardDefinitions::Load(services.paths());
    std::shared_ptr<cards::CardDefinitions> definitions =
        read ? std::make_shared<cards::CardDefinitions>(std::move(read).value()) : nullptr;
    world.RegisterScene(kSplashScene, [](platform::World& scene) { BuildSplashScene(scene); });
    world.RegisterScene(kMainScene, [&services, &values, definitions](platform::World& scene) {
        BuildMainScene(scene, services, values, definitions);
    });
}

}  // namespace scenes
