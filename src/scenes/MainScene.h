#pragma once

#include "app/GameServices.h"
#include "platform/engine/World.h"

namespace scenes {

void BuildMainScene(platform::World& world, app::GameServices& services);

}  // namespace scenes
