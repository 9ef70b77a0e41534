/*
 * Subscribes on Awake to wallet-changed events and copies each one's token and money totals into
 * the shared values, skipping an unset one, until OnDestroy disconnects.
 */
#include "wallet/WalletController.h"

#include "app/events/WalletAmountsChangedEvent.h"

namespace wallet {

void WalletController::Awake() {
    walletChanged_ = EventCallbacks::WalletAmountsChangedEvent::Connect(
        *this, [this](EventCallbacks::WalletAmountsChangedEvent& changed) {
            if (_tokens) {
                _tokens->SetValue(changed.tokens);
            }
            if (_money) {
                _money->SetValue(changed.money);
            }
        });
}

void WalletController::OnDestroy() {
    walletChanged_.Disconnect();
}

}  // namespace wallet
