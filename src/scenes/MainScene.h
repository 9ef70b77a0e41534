#pragma once

#include "app/GameServices.h"
#include "app/values/ValueAssets.h"
#include "platform/engine/World.h"

namespace scenes {

// The main scene, back to front:
//   MainCanvas/Screens       the screen state machine of the game's screens (Menu first)
//   MainCanvas/BusyOverlay   the busy overlay, over the screens while they wait for the backend
//   MainCanvas/LoadingScreen the loading gate's screen, over everything of the game
//   MainCanvas/Prompts       the sign-in prompts and warnings, over the loading screen (sign-in comes
//                            before loading), and the screen shown while an account is upgraded
//   MainCanvas/Popups        full screens that must show even over the loading screen: not loading,
//                            servers down, update required, offline
//   Systems                  components without a screen of their own (backend client, sign-in,
//                            loading gate)
void BuildMainScene(platform::World& world, app::GameServices& services, app::ValueAssets& values);

}  // namespace scenes
