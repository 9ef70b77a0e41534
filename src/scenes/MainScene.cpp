#include "scenes/MainScene.h"

#include "platform/log/Log.h"
#include "scenes/SceneCatalog.h"

namespace scenes {

void BuildMainScene(platform::World& world, app::GameServices& /*services*/) {
    CreateCanvas(world, "MainCanvas");
    platform::log::Info("Scene built: {}", kMainScene);
}

}  // namespace scenes
