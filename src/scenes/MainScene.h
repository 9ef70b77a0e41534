#pragma once

#include <memory>

#include "app/GameServices.h"
#include "app/values/ValueAssets.h"
#include "cards/CardDefinitions.h"
#include "platform/engine/World.h"

namespace scenes {

// The main scene, back to front:
//   MainCanvas/Screens       the screen state machine of the game's screens: the card lobby (Menu,
//                            first), the card play screen (Gameplay) and the cash-out screens
//                            (CashOutScreens.h)
//   MainCanvas/WalletBar     the balances, over every screen
//   MainCanvas/CoinFlight    coins of a win flying into the balances
//   MainCanvas/AdPopups      the continue pop-up, in front of the card that opens behind it for a
//                            rewarded ad
//   MainCanvas/BusyOverlay   the busy overlay, over the screens while they wait for the backend
//   MainCanvas/LoadingScreen the loading gate's screen, over everything of the game
//   MainCanvas/Prompts       the sign-in prompts and warnings, over the loading screen (sign-in comes
//                            before loading), and the screen shown while an account is upgraded
//   MainCanvas/CurrencyChoice the currency choice, which a first start asks for during loading
//   MainCanvas/Popups        full screens that must show even over the loading screen: not loading,
//                            servers down, update required, offline
//   Systems                  components without a screen of their own (backend client, sign-in,
//                            loading gate)
// `definitions` are the built-in cards, read once per run (null when they could not be read).
void BuildMainScene(platform::World& world, app::GameServices& services, app::ValueAssets& values,
                    std::shared_ptr<cards::CardDefinitions> definitions);

}  // namespace scenes
