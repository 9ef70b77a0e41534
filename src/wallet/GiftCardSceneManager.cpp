/*
 * Fills an empty holder with one button per listed card when the list is enabled. Any child
 * already in the holder counts as filled, so later enables build nothing.
 */
#include "wallet/GiftCardSceneManager.h"

#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "wallet/GiftCardBtn.h"

namespace wallet {

void GiftCardSceneManager::OnEnable() {
    if (!cardHolder || cardHolder->childCount() > 0) {
        return;
    }
    if (!giftCardButtonTemplate) {
        platform::log::Error("GiftCardSceneManager on {} has no gift card button template", name());
        return;
    }
    for (const auto& card : GiftCardsList) {
        platform::GameObject& button = world().Instantiate(*giftCardButtonTemplate, cardHolder.get());
        button.SetName(card->cardName);
        if (auto* shown = button.GetComponent<GiftCardBtn>()) {
            // The button shares the card object, so a symbol put before its title shows on the
            // redeeming screen too. The card must be set before Refresh, which does nothing
            // without one.
            shown->_data = card;
            shown->_cardRedeeming = cardRedeeming;
            shown->Refresh();
        }
    }
}

void GiftCardSceneManager::RemapReferences(const platform::CloneMap& map) {
    map.Remap(cardHolder);
    map.Remap(giftCardButtonTemplate);
    map.Remap(cardRedeeming);
}

}  // namespace wallet
