#pragma once

#include <filesystem>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/storage/PreferenceStore.h"
#include "promotions/BingoChestController.h"

namespace scenes {

// The bingo chest promotion's screens, as a layer of its own over the game's screens:
//   BingoChests/NotEnoughCards   the play-more-cards notice
//   BingoChests/Calendar         the calendar: the rules page (Rules) once, then the page (Main) with
//                                its texts, the doors (Doors/Door1..Door9), the progress bar with the
//                                reward tiers and the found icons; over it the reward pop-up
//                                (RewardPopup), the final-door warning (LastDayWarning) and the
//                                pop-up of a door that did not open (ErrorPopup)
//   BingoChests/FinalPrize       the final prize of a cycle
// and the lobby's launch button (Menu/BingoChestsButton), in the header's left end. The controller
// is on the layer, which stays active.
promotions::BingoChestController& BuildBingoChests(platform::World& world, platform::GameObject& canvas,
                                                   platform::GameObject& menu,
                                                   platform::PreferenceStore& preferences,
                                                   const std::filesystem::path& dataFolder);

}  // namespace scenes
