/*
 * Compares the player's balances with the backend's thresholds and opens one shared pop-up for a
 * token trade or a money cash-out. The check runs when the ready signal fires while the component
 * is enabled, and it can also be called through the single live instance. The static flag set here
 * tells the redeem form which kind of claim the forced pop-up leads to.
 */
#include "wallet/ForceCashOut.h"

#include "app/loading/LoadingController.h"
#include "backend/GameSettings.h"
#include "platform/engine/World.h"
#include "wallet/CashOutText.h"

namespace wallet {

void ForceCashOut::Awake() {
    if (Instance && Instance.get() != this) {
        world().Destroy(gameObject());
        return;
    }
    Instance = this;
}

void ForceCashOut::OnDestroy() {
    // A duplicate turned away in Awake ends up here too; the comparison keeps it from clearing the
    // live instance.
    if (Instance.get() == this) {
        Instance.reset();
    }
}

void ForceCashOut::OnEnable() {
    gameReady_ = app::LoadingController::OnGameReady.Connect([self = platform::Ref<ForceCashOut>(this)] {
        if (self) {
            self->DoForceCashOutChecks();
        }
    });
}

void ForceCashOut::OnDisable() {
    gameReady_ = {};
}

void ForceCashOut::DoForceCashOutChecks() {
    if (!app::LoadingController::gameReady || !backend::GameSettings::gameSettings) {
        return;
    }
    const backend::settings& settings = *backend::GameSettings::gameSettings;
    if (tokens && tokens->Value() >= settings.coinsPerVoucher) {
        IsCashingOutTokens = true;
        if (_text) {
            _text->text = _tokenClaimText;
        }
        ShowPopup();
        // The pop-up names the voucher, not the balance.
        SetCounters(false);
        // Written after the counters are switched off, so that a running count does not replace
        // the fixed amount.
        if (_moneyCounterAndroid) {
            if (auto* text = _moneyCounterAndroid->GetComponent<platform::ui::Text>()) {
                text->text = ChosenSymbol() + "5.00";
            }
        }
    }
    // Deliberately not an else: when both thresholds are reached, this block overrides the flag,
    // the text and the counters set above. With 12 in money against a minimum of 10, the flag ends
    // up false whatever the tokens are.
    if (money && money->Value() >= settings.minimumCashoutAmount) {
        IsCashingOutTokens = false;
        SetCounters(true);
        if (_text) {
            _text->text = _moneyClaimText;
        }
        ShowPopup();
    }
}

void ForceCashOut::ShowPopup() {
    if (!popup) {
        return;
    }
    if (auto* state = popup->GetComponent<platform::State>()) {
        state->Enter();
    } else {
        popup->SetActive(true);
    }
}

void ForceCashOut::SetCounters(bool on) {
    for (auto* counter : {_moneyCounterAndroid.get(), _moneyCounterIOS.get()}) {
        if (counter) {
            counter->SetEnabled(on);
        }
    }
}

void ForceCashOut::RemapReferences(const platform::CloneMap& map) {
    map.Remap(popup);
    map.Remap(_text);
    map.Remap(_moneyCounterAndroid);
    map.Remap(_moneyCounterIOS);
}

}  // namespace wallet
