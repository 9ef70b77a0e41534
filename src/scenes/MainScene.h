#pragma once

#include "app/GameServices.h"
#include "platform/engine/World.h"

namespace scenes {

// The main scene, back to front:
//   MainCanvas/Screens       the screen state machine of the game's screens (Menu first)
//   MainCanvas/BusyOverlay   the busy overlay, over the screens while they wait for the backend
//   MainCanvas/LoadingScreen the loading gate's screen, over everything of the game
//   MainCanvas/Popups        full screens that must show even over the loading screen: not loading,
//                            servers down, update required, offline
//   Systems                  components without a screen of their own (backend client, loading gate)
void BuildMainScene(platform::World& world, app::GameServices& services);

}  // namespace scenes
