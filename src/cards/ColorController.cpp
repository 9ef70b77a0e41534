/*
 * Copies the two stored colours onto the machine's images; a colour changed later shows only after
 * another SetMachines call, and unset images are skipped.
 */
#include "cards/ColorController.h"

namespace cards {

void ColorController::SetMachines() {
    for (const auto& part : slotMachineParts) {
        if (part) {
            part->color = slotMachineColour;
        }
    }
    if (spinBtnStand) {
        spinBtnStand->color = spinBtnStandColour;
    }
}

void ColorController::RemapReferences(const platform::CloneMap& map) {
    for (auto& part : slotMachineParts) {
        map.Remap(part);
    }
    map.Remap(spinBtnStand);
}

}  // namespace cards
