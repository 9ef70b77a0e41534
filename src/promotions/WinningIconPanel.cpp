/*
 * Gives the slots of found items their found picture in full colour. The controller supplies the
 * indexes, and repeating the call is harmless because it sets the same look again; no slot is ever
 * turned back here.
 */
#include "promotions/WinningIconPanel.h"

#include "promotions/BingoChestController.h"

namespace promotions {

void WinningIconPanel::updateImages() {
    BingoChestController* controller = BingoChestController::Instance;
    if (controller == nullptr) {
        return;
    }
    for (int32_t index : controller->getWinningImageIndexes()) {
        // An index must fit both lists, since the slot and its picture are read by it.
        if (index < 0 || static_cast<size_t>(index) >= itemImages.size() ||
            static_cast<size_t>(index) >= itemFoundImages.size()) {
            continue;
        }
        if (auto* image = itemImages[static_cast<size_t>(index)].get()) {
            image->sprite = itemFoundImages[static_cast<size_t>(index)];
            image->color = platform::Color::White();
        }
    }
}

void WinningIconPanel::RemapReferences(const platform::CloneMap& map) {
    for (auto& image : itemImages) {
        map.Remap(image);
    }
}

}  // namespace promotions
