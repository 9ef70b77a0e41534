#pragma once

#include "app/navigation/UiStateMachine.h"
#include "app/values/ValueAssets.h"
#include "cards/GameplayController.h"
#include "platform/engine/StateMachine.h"
#include "platform/engine/World.h"

namespace scenes {

struct GameplayScreen {
    platform::State* screen = nullptr;
    cards::GameplayController* controller = nullptr;
};

// The card play screen, a state of the main screens' machine that the menu slides to, top to bottom:
//   Gameplay/Logo             the card's title artwork
//   Gameplay/Jackpot          the jackpot symbol and its prize
//   Gameplay/Machine          the frame around the three reels (Machine/Reels/Reel0..2)
//   Gameplay/SpinsLeft        the remaining-spins counter, and Gameplay/Status the status line
//   Gameplay/SpinStand        the stand of the spin button (SpinStand/SpinButton)
//   Gameplay/WinPopup         the win pop-up over all of it (Panel/Picture, Panel/Amount,
//                             Panel/BankButton, Panel/QuickCloseButton)
// The coin flight lives with the wallet; the caller hands it to the controller. The world needs its 2D
// physics for the reels to turn and be read.
GameplayScreen BuildGameplayScreen(platform::World& world, platform::GameObject& screens,
                                   app::UiStateMachine& machine, app::ValueAssets& values);

}  // namespace scenes
