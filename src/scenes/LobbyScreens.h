#pragma once

#include <memory>
#include <string>

#include "app/navigation/UiStateMachine.h"
#include "app/values/ValueAssets.h"
#include "cards/CardDefinitions.h"
#include "cards/SlotMenuController.h"
#include "platform/engine/StateMachine.h"
#include "platform/engine/World.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"

namespace scenes {

// The card lobby on the menu screen, top to bottom:
//   Menu/Countdown     the refresh countdown
//   Menu/SlotsScreen   the card pages (Pages), laid out by the lobby from its templates
//   Menu/NoMore        shown once every card is played: the notice area with its two notices, no more
//                      cards today (NoMoreCards) and the extra-cards offer (ExtraCards)
//   Menu/EntryRow      the buttons to the screens off the lobby, under the pages, filled by those screens
//   Menu/ClickBlock    over everything while a tapped card opens
// `definitions` may be null when the built-in cards could not be read: every card is then left out.
cards::SlotMenuController& BuildLobby(platform::World& world, platform::GameObject& menu,
                                      app::ValueAssets& values,
                                      std::shared_ptr<cards::CardDefinitions> definitions,
                                      platform::PreferenceStore& preferences);

// A button in the row of entries along the lobby's bottom (Menu/Entries), which is made with the
// first; entries stand side by side in the order they are added.
platform::ui::Button& AddLobbyEntry(platform::World& world, platform::GameObject& menu, const char* name,
                                    std::string label);

// The screen a card opens on, until card play fills it in: it leads back to the lobby (GoBack).
platform::State& BuildCardPlayScreen(platform::World& world, platform::GameObject& screens,
                                     app::UiStateMachine& machine);

}  // namespace scenes
