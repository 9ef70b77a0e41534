#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cards/RowInformation.h"
#include "cards/Slot.h"
#include "platform/engine/Math.h"
#include "platform/json/Record.h"

namespace cards {

// The built-in definition of a card: its artwork, colours and own reel symbols, read from the shipped
// definitions file (see CardDefinitions) and kept for the whole run.
struct SlotMachine {
    // Today's server record of this card, linked when the lobby makes the card's button. It points into
    // the lobby's card state and shares its ownership (an aliasing pointer), so the lobby and card play
    // see the same Slot and Spins, and a state the lobby has replaced lives on while a card still
    // refers to it. Not part of the file.
    std::shared_ptr<Slot> ServerInfo;

    std::string MachineName;
    // Exactly one of them is the jackpot symbol.
    std::vector<RowInformation> SpecificRows;
    // Picture names.
    std::string glowingJackpotImage;
    std::string background;
    std::string title;
    std::string btnCover;
    platform::Color slotMachineColor;
    platform::Color spinBtnStandColor;

    TARROWIN_JSON_FIELDS(SlotMachine, MachineName, SpecificRows, glowingJackpotImage, background, title,
                         btnCover, slotMachineColor, spinBtnStandColor)
};

}  // namespace cards
