/*
 * Sets the launch button's look from the chest controller's current state. SetButton runs each
 * time the component is enabled, and either branch sets the icon, the badge and the dot, so
 * nothing lingers from an earlier state.
 */
#include "promotions/OpenPromoButton.h"

#include <fmt/format.h>

#include "promotions/BingoChestController.h"

namespace promotions {

void OpenPromoButton::SetButton() {
    BingoChestController* controller = BingoChestController::Instance;
    // A missing controller or another promotion type falls through to the disabled look.
    if (PromoType == promotype::bingoChests && controller && controller->hasPlayedEnoughCards()) {
        if (OpenButton) {
            OpenButton->sprite = EnabledButtonIcon;
        }
        if (PlayMoreCardsContainer) {
            PlayMoreCardsContainer->SetActive(false);
        }
        if (NotificationIcon) {
            NotificationIcon->SetActive(controller->hasUnclaimedChests());
        }
        return;
    }
    if (OpenButton) {
        OpenButton->sprite = DisabledButtonIcon;
    }
    if (PlayMoreCardsContainer) {
        PlayMoreCardsContainer->SetActive(true);
    }
    // The counts need the controller, so without it both texts keep their previous wording. With 3
    // cards remaining the badge reads "Play 3 more cards".
    if (PromoType == promotype::bingoChests && controller) {
        const int remaining = controller->getRemainingCards();
        if (PlayMoreCardsText) {
            PlayMoreCardsText->text = fmt::format("Play {} more cards", remaining);
        }
        if (NotEnoughCardsPopupText) {
            NotEnoughCardsPopupText->text =
                fmt::format("Play {} more cards to unlock today's chest!", remaining);
        }
    }
    if (NotificationIcon) {
        NotificationIcon->SetActive(false);
    }
}

void OpenPromoButton::RemapReferences(const platform::CloneMap& map) {
    map.Remap(OpenButton);
    map.Remap(PlayMoreCardsContainer);
    map.Remap(PlayMoreCardsText);
    map.Remap(NotificationIcon);
    map.Remap(NotEnoughCardsPopupText);
}

}  // namespace promotions
