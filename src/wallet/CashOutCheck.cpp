/*
 * Fills the cash-out status screen from the money balance and the minimum in the game settings.
 * The currency picture is set once in Start, while the amounts and buttons are worked out anew
 * each time the screen is enabled.
 */
#include "wallet/CashOutCheck.h"

#include "backend/GameSettings.h"
#include "platform/text/NumberFormat.h"
#include "wallet/CashOutText.h"

namespace wallet {

void CashOutCheck::Start() {
    if (currency && CurrencyConroller::curencyImage) {
        currency->sprite = CurrencyConroller::curencyImage->normalImage;
    }
}

void CashOutCheck::OnEnable() {
    // Without loaded settings the minimum is 0, and without a balance the cash is 0, so the
    // comparison below then counts as enough.
    const float minimum =
        backend::GameSettings::gameSettings ? backend::GameSettings::gameSettings->minimumCashoutAmount : 0;
    const float cash = _cash ? _cash->Value() : 0.f;
    if (_cashPrizeText) {
        _cashPrizeText->text = platform::text::FormatF2(minimum);
    }
    const bool enough = cash >= minimum;
    if (enough) {
        if (topText) {
            topText->text = "get that\nca-a-aash!";
        }
    } else {
        // With a minimum of 10 and a balance of 7.5, this is "2.50". An exact match never gets
        // here.
        const std::string difference = platform::text::FormatF2(minimum - cash);
        if (message) {
            message->text = "<b>You need another " + ChosenSymbol() + difference + "\n</b> to cash out!";
        }
        if (_iosCashDiff) {
            _iosCashDiff->text = difference;
        }
    }
    for (auto* button : {GreyButton.get(), goBackButton.get()}) {
        if (button) {
            button->SetActive(!enough);
        }
    }
    if (_standardParent) {
        _standardParent->SetActive(true);
    }
    if (_iosParent) {
        _iosParent->SetActive(false);
    }
}

void CashOutCheck::RemapReferences(const platform::CloneMap& map) {
    map.Remap(topText);
    map.Remap(_cashPrizeText);
    map.Remap(message);
    map.Remap(_iosCashDiff);
    map.Remap(currency);
    map.Remap(GreyButton);
    map.Remap(goBackButton);
    map.Remap(_standardParent);
    map.Remap(_iosParent);
}

}  // namespace wallet
