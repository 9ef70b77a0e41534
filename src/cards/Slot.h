#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cards/Spins.h"
#include "platform/json/Record.h"

namespace cards {

// One of today's cards as the backend deals it. `machineName` selects the built-in definition with the
// same MachineName, compared exactly.
struct Slot {
    std::string machineName;
    bool isComplete = false;
    int32_t spinsDoneOnMachine = 0;
    // The jackpot, in whole units of the chosen currency.
    int32_t mainPrize = 0;
    // One entry per spin, in spin order: the card has as many spins as outcomes.
    std::vector<Spins> outcomes;
    std::string slotMachineColourHex;
    std::string slotBtnStandColourHex;
    // Base of the downloadable picture names below.
    std::string fileName;

    // Names under which the card's downloaded pictures are found: a fixed text directly followed by
    // `fileName`.
    std::string slotMainPath() const;
    std::string slotBackgroundPath() const;
    std::string slotRollerImageJackpot() const;
    std::string slotRollerImageA() const;
    std::string slotRollerImageB() const;
    std::string slotWinImage() const;
    std::string slotLogoImage() const;

    // Spins not yet played; never below zero, so a card without outcomes has none.
    int32_t RemainingSpins() const;

    TARROWIN_JSON_FIELDS(Slot, machineName, isComplete, spinsDoneOnMachine, mainPrize, outcomes,
                         slotMachineColourHex, slotBtnStandColourHex, fileName)
    TARROWIN_JSON_PROPERTIES(Slot, slotMainPath, slotBackgroundPath, slotRollerImageJackpot, slotRollerImageA,
                             slotRollerImageB, slotWinImage, slotLogoImage)
    bool operator==(const Slot&) const = default;
};

}  // namespace cards
