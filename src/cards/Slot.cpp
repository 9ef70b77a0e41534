/*
 * Derives a card's picture names and its count of unplayed spins purely from the card's own
 * fields.
 */
#include "cards/Slot.h"

#include <algorithm>

namespace cards {

std::string Slot::slotMainPath() const {
    return "crd_" + fileName;
}

std::string Slot::slotBackgroundPath() const {
    return "bg_" + fileName;
}

std::string Slot::slotRollerImageJackpot() const {
    return "icn_roller" + fileName + "-jackpot";
}

std::string Slot::slotRollerImageA() const {
    return "icn_roller" + fileName + "A";
}

std::string Slot::slotRollerImageB() const {
    return "icn_roller" + fileName + "B";
}

std::string Slot::slotWinImage() const {
    return "icn_winner" + fileName;
}

std::string Slot::slotLogoImage() const {
    return "logo_" + fileName;
}

int32_t Slot::RemainingSpins() const {
    const auto total = static_cast<int64_t>(outcomes.size());
    // The subtraction is done in 64 bits so it cannot overflow; 10 outcomes with 12 spins done
    // give -2, which becomes 0.
    return static_cast<int32_t>(std::max<int64_t>(0, total - spinsDoneOnMachine));
}

}  // namespace cards
