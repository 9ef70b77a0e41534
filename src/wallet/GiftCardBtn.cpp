/*
 * Shows one gift card as a button and, on a tap, hands that card to the redeeming screen through a
 * static selection.
 */
#include "wallet/GiftCardBtn.h"

#include "wallet/CashOutText.h"

namespace wallet {

void PrefixSymbol(GiftCard& card) {
    const std::string symbol = ChosenSymbol();
    // The search covers the whole title, which makes repeated calls harmless: with "$", "10 Card"
    // becomes "$10 Card" and then stays that way.
    if (card.desplayName.find(symbol) == std::string::npos) {
        card.desplayName = symbol + card.desplayName;
    }
}

void GiftCardBtn::Awake() {
    if (_btn) {
        _btn->onClick.AddListener(*this, [self = platform::Ref<GiftCardBtn>(this)] {
            if (self) {
                self->OnClicked();
            }
        });
    }
}

void GiftCardBtn::Refresh() {
    if (!_data) {
        return;
    }
    if (_image) {
        _image->sprite = _data->spriteName;
    }
    PrefixSymbol(*_data);
    if (_title) {
        _title->text = _data->desplayName;
    }
}

void GiftCardBtn::OnClicked() {
    // Set before Enter, because the redeeming screen reads the selection when it is enabled.
    SelectedGiftCard = _data;
    if (_cardRedeeming) {
        _cardRedeeming->Enter();
    }
}

void GiftCardBtn::RemapReferences(const platform::CloneMap& map) {
    map.Remap(_cardRedeeming);
    map.Remap(_image);
    map.Remap(_btn);
    map.Remap(_title);
}

}  // namespace wallet
