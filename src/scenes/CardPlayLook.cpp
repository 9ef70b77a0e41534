/*
 * Checks the current machine on each update and repaints the referenced parts only when its
 * pointer differs from the last one painted.
 */
#include "scenes/CardPlayLook.h"

#include "cards/GameplayController.h"
#include "cards/SlotMachine.h"
#include "platform/engine/CloneMap.h"
#include "scenes/Theme.h"

namespace scenes {

void CardPlayLook::Update() {
    const cards::SlotMachine* card = cards::GameplayController::currentMachine;
    // With no card open, shown_ keeps its value, so reopening the same card skips the repaint: its
    // colours are still in place.
    if (!card || card == shown_) {
        return;
    }
    shown_ = card;
    const theme::CardPalette palette = theme::CardPalette::From(card->slotMachineColor);
    if (jackpotPlate) {
        jackpotPlate->color = platform::Color(palette.deep.r, palette.deep.g, palette.deep.b, 0.55f);
        jackpotPlate->borderColor = platform::Color(palette.light.r, palette.light.g, palette.light.b, 0.6f);
    }
    if (spinBezel) {
        spinBezel->color = palette.dark;
        spinBezel->borderColor = palette.light;
    }
}

void CardPlayLook::RemapReferences(const platform::CloneMap& map) {
    map.Remap(jackpotPlate);
    map.Remap(spinBezel);
}

}  // namespace scenes
