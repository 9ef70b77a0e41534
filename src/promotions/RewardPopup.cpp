/*
 * Fills a pop-up with one reward and, on banking, passes the claim to the chest controller and
 * hides the pop-up. InitialisePopup comes first; a type it does not know leaves the heading,
 * picture and amount as they were.
 */
#include "promotions/RewardPopup.h"

#include <fmt/format.h>

#include "platform/engine/GameObject.h"
#include "platform/text/NumberFormat.h"
#include "promotions/BingoChestController.h"
#include "wallet/CurrencyConroller.h"

namespace promotions {

void RewardPopup::InitialisePopup(const std::string& type, int amount) {
    if (type == "money" || type == "money_overwrite") {
        const auto& image = wallet::CurrencyConroller::curencyImage;
        if (Heading) {
            Heading->text = "YOU WON MONEY!!";
        }
        if (RewardImage) {
            RewardImage->sprite = image ? image->menuImages : std::string();
        }
        if (AmountText) {
            // Dividing by 100.0 keeps the cents: 1250 gives 12.50, where an integer division would
            // give 12.
            AmountText->text = fmt::format("{}{}", image ? image->name : std::string(),
                                           platform::text::FormatF2(amount / 100.0));
        }
    } else if (type == "token" || type == "token_overwrite") {
        if (Heading) {
            Heading->text = "YOU WON TOKENS!!";
        }
        if (RewardImage) {
            RewardImage->sprite = TokenSprite;
        }
        if (AmountText) {
            AmountText->text = "+" + platform::text::FormatN0(amount);
        }
    }
}

void RewardPopup::BankOnClick() {
    if (PromoType == promotype::bingoChests) {
        if (BingoChestController* controller = BingoChestController::Instance) {
            controller->ClaimReward();
        }
    }
    // Hidden in either case, also when no controller was there to take the claim.
    gameObject().SetActive(false);
}

void RewardPopup::RemapReferences(const platform::CloneMap& map) {
    map.Remap(Heading);
    map.Remap(AmountText);
    map.Remap(RewardImage);
}

}  // namespace promotions
