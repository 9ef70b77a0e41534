#pragma once

#include <functional>
#include <string>

#include "app/navigation/UiStateMachine.h"
#include "devtools/DebugMenu.h"
#include "platform/engine/StateMachine.h"
#include "platform/engine/World.h"

namespace scenes {

// Screens/DebugMenu, the developer's panel (DebugMenu), reached from the side menu only when the
// game runs with --dev-menu:
//   ForceJackpotButton, ForceMoneyButton, ForceTokenButton   open the win panels below
//   CompleteButton, DeleteStateButton                       complete every card; delete the card state
//   TokensInput + AddTokensButton, MoneyInput + AddMoneyButton
//   BackButton
//   JackpotPopup, MoneyPopup, TokenPopup   each a panel of drop-downs (Card, and Amount and Spin for
//                                          money and tokens) with its ForceButton and CancelButton
struct DebugMenuScreen {
    platform::State* screen = nullptr;
    devtools::DebugMenu* menu = nullptr;
};
DebugMenuScreen BuildDebugMenuScreen(platform::World& world, platform::GameObject& screens,
                                     app::UiStateMachine& machine);

}  // namespace scenes
