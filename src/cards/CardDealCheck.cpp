/*
 * Walks the lobby's buttons each frame and runs GameplayController's dealing check on a card not
 * yet checked with its present state, then disables and relabels the ones that fail.
 */
#include "cards/CardDealCheck.h"

#include <algorithm>

#include "cards/SlotButton.h"
#include "cards/SlotMenuController.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"

namespace cards {

void CardDealCheck::Update() {
    SlotMenuController* lobby = SlotMenuController::instance.get();
    if (!lobby || !gameplay) {
        return;
    }
    // Entries whose button reference has gone empty are dropped, so the list does not grow as
    // buttons are remade.
    std::erase_if(checked_, [](const auto& entry) { return !entry.first; });
    for (const auto& [definition, buttonRef] : lobby->buttons()) {
        platform::GameObject* button = buttonRef.get();
        if (!button || !definition->ServerInfo) {
            continue;
        }
        const Slot* state = definition->ServerInfo.get();
        const bool seen = std::any_of(checked_.begin(), checked_.end(), [&](const auto& entry) {
            return entry.first == button && entry.second == state;
        });
        if (seen) {
            continue;
        }
        // Recorded before the check runs, so a failing card is not logged again next frame. A
        // different ServerInfo pointer makes a new pair and a new check.
        checked_.emplace_back(button, state);
        platform::Status playable = gameplay->CheckPlayable(*definition);
        if (playable) {
            continue;
        }
        platform::log::Error("{}the card {} cannot be dealt, so it cannot be opened: {}",
                             GameplayController::kLogPrefix, definition->MachineName,
                             playable.error().message);
        if (auto* tap = button->GetComponent<platform::ui::Button>()) {
            tap->SetInteractable(false);
        }
        if (auto* card = button->GetComponent<SlotButton>(); card && card->worth) {
            card->worth->text = kUnplayableLabel;
        }
    }
}

}  // namespace cards
