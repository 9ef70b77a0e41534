/*
 * Runs the final prize popup in two steps, first covered and then revealed, and passes the claim
 * to the controller. OnEnable resets the popup, Init fills it for the running or the previous
 * cycle, RevealFinalPrize uncovers the amount and the claim button, and ClaimFinalPrize sends the
 * claim. Init has to come after OnEnable, which would otherwise hide the button that Init shows
 * when nothing was won and overwrite the item count.
 */
#include "promotions/ChestClaim.h"

#include <fmt/format.h>

#include "platform/text/NumberFormat.h"
#include "promotions/BingoChestController.h"

namespace promotions {

void ChestClaim::OnEnable() {
    BingoChestController* controller = BingoChestController::Instance;
    if (ItemsFoundText) {
        ItemsFoundText->text =
            fmt::format("You found {} Items!", controller ? controller->getItemCount() : 0);
    }
    if (AmountText) {
        AmountText->gameObject().SetActive(false);
    }
    if (claimButton) {
        claimButton->SetActive(false);
    }
}

// Picks the cycle whose prize is shown. The count written here replaces the one from OnEnable,
// which does not know which cycle is meant.
void ChestClaim::Init(bool isCurrentPromo) {
    BingoChestController* controller = BingoChestController::Instance;
    const BingoChestCalendarState* cycle =
        controller ? (isCurrentPromo ? controller->getMostRecentState() : controller->getPreviousState())
                   : nullptr;
    if (descriptionText) {
        descriptionText->text = isCurrentPromo ? currentPopupDescriptionText : previousPopupDescriptionText;
    }
    // A missing cycle counts as zero items and leaves through the branch below, so the code after
    // it can use the cycle pointer without a check.
    const int items = cycle ? cycle->currentItemCount : 0;
    if (items <= 0) {
        if (noPrizesWonElements) {
            noPrizesWonElements->SetActive(true);
        }
        if (prizesWonElements) {
            prizesWonElements->SetActive(false);
        }
        if (claimButtonText) {
            claimButtonText->text = "Continue";
        }
        // There is nothing to reveal here, so the button is shown straight away; otherwise it
        // waits for RevealFinalPrize.
        if (claimButton) {
            claimButton->SetActive(true);
        }
        return;
    }
    if (prizesWonElements) {
        prizesWonElements->SetActive(true);
    }
    if (noPrizesWonElements) {
        noPrizesWonElements->SetActive(false);
    }
    if (ItemsFoundText) {
        ItemsFoundText->text = fmt::format("You found {} Items!", items);
    }
    if (AmountText) {
        // The amount is filled in while its object is still hidden by OnEnable, and
        // RevealFinalPrize only has to switch it on.
        AmountText->text = "+" + platform::text::FormatN0(cycle->promoCompleteReward.tokens);
    }
    if (claimButtonText) {
        claimButtonText->text = "CLAIM!";
    }
    // A prize popup shown again starts covered.
    if (revealBtn) {
        revealBtn->SetInteractable(true);
    }
    if (revealImage) {
        revealImage->sprite = coveredPrizeSprite;
    }
    if (tapToRevealText) {
        tapToRevealText->SetActive(true);
    }
}

void ChestClaim::RevealFinalPrize() {
    BingoChestController* controller = BingoChestController::Instance;
    // Disabled after the first tap; Init enables it again for the next showing.
    if (revealBtn) {
        revealBtn->SetInteractable(false);
    }
    if (revealImage && controller) {
        revealImage->sprite = controller->getTokenSprite();
    }
    if (AmountText) {
        AmountText->gameObject().SetActive(true);
    }
    if (tapToRevealText) {
        tapToRevealText->SetActive(false);
    }
    if (claimButton) {
        claimButton->SetActive(true);
    }
}

void ChestClaim::ClaimFinalPrize() {
    if (BingoChestController* controller = BingoChestController::Instance) {
        controller->ClaimPromoReward();
    }
}

void ChestClaim::RemapReferences(const platform::CloneMap& map) {
    map.Remap(descriptionText);
    map.Remap(ItemsFoundText);
    map.Remap(AmountText);
    map.Remap(claimButtonText);
    map.Remap(tapToRevealText);
    map.Remap(noPrizesWonElements);
    map.Remap(prizesWonElements);
    map.Remap(claimButton);
    map.Remap(revealBtn);
    map.Remap(revealImage);
}

}  // namespace promotions
