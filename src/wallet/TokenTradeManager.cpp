/*
 * Shows what a voucher costs in tokens and whether the player's balance covers it. OnEnable fills
 * the screen through Refresh, but only once the game is ready, then locks two other redeem buttons
 * until OnDisable. Pressing redeem only opens the form; no tokens are deducted here.
 */
#include "wallet/TokenTradeManager.h"

#include "app/loading/LoadingController.h"
#include "backend/GameSettings.h"
#include "backend/GameStatusChecker.h"
#include "platform/text/NumberFormat.h"
#include "wallet/CashOutText.h"
#include "wallet/CurrencyConroller.h"
#include "wallet/RedeemForm.h"

namespace wallet {

void TokenTradeManager::OnEnable() {
    if (app::LoadingController::gameReady) {
        Refresh();
    }
    for (auto* button : {redeemCoinsButton.get(), redeemMoneyButton.get()}) {
        if (button) {
            button->SetInteractable(false);
        }
    }
    // The trade is made from here: the redeem button keeps what the refresh made of it.
    if (_redeemBtn && !keepRedeemUsable) {
        // Has to come after Refresh, which sets this same flag from the balance and would undo the
        // lock.
        _redeemBtn->SetInteractable(false);
    }
    if (_redeemButton) {
        _redeemButton->SetActive(!backend::GameStatusChecker::InReview);
    }
}

void TokenTradeManager::OnDisable() {
    for (auto* button : {redeemCoinsButton.get(), redeemMoneyButton.get()}) {
        if (button) {
            button->SetInteractable(true);
        }
    }
}

void TokenTradeManager::Refresh() {
    const int32_t cost =
        backend::GameSettings::gameSettings ? backend::GameSettings::gameSettings->coinsPerVoucher : 0;
    const int32_t tokens = _coins ? _coins->Value() : 0;
    if (card && CurrencyConroller::currency) {
        // The first entry containing the currency's name wins; without a match the card keeps its
        // current picture.
        for (const std::string& picture : cashTypes) {
            if (picture.find(CurrencyConroller::currency->name) != std::string::npos) {
                card->sprite = picture;
                break;
            }
        }
    }
    if (_cardTitle) {
        _cardTitle->text = ChosenSymbol() + "5 in cash";
    }
    if (_cardCoinAmount) {
        _cardCoinAmount->text = platform::text::FormatN0(cost);
    }
    if (_statusText) {
        // With a cost of 500 and 380 tokens this asks for 120 more; at exactly 500 the text
        // switches, matching the test that unlocks the button below.
        _statusText->text = tokens < cost ? FillPlaceholder(_cannotCollectTextTemplate,
                                                            platform::text::FormatN0(cost - tokens))
                                          : _canCollectText;
    }
    if (_redeemBtn) {
        _redeemBtn->SetInteractable(tokens >= cost);
    }
}

void TokenTradeManager::OnRedeemPressed() {
    if (form) {
        form->SetupAndShowForm(true);
    }
}

void TokenTradeManager::RemapReferences(const platform::CloneMap& map) {
    map.Remap(_redeemBtn);
    map.Remap(card);
    map.Remap(_cardTitle);
    map.Remap(_cardCoinAmount);
    map.Remap(_statusText);
    map.Remap(redeemCoinsButton);
    map.Remap(redeemMoneyButton);
    map.Remap(_redeemButton);
    map.Remap(form);
}

}  // namespace wallet
