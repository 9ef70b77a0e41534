/*
 * Takes a payout claim from the opening button to the backend's answer. Opening fixes the kind of
 * claim, asks for a currency first if none is chosen, then resets and enters the form. Each edit
 * of the address updates the button and, when valid, the stored value that sending reads. Sending
 * takes two requests in a row, the address and then the claim, with the waiting flag raised from
 * the press until the claim's answer. A successful answer publishes the new wallet and gives back
 * the header buttons and navigation that a forced form holds.
 */
#include "wallet/RedeemForm.h"

#include "account/FacebookController.h"
#include "account/UserEmailRequest.h"
#include "app/events/WalletAmountsChangedEvent.h"
#include "app/navigation/UiStateMachine.h"
#include "backend/AWS.h"
#include "backend/GameSettings.h"
#include "platform/log/Log.h"
#include "platform/text/NumberFormat.h"
#include "wallet/CashOutText.h"
#include "wallet/CurrencyConroller.h"
#include "wallet/EmailSendRequest.h"
#include "wallet/ForceCashOut.h"

namespace wallet {

void RedeemForm::Awake() {
    if (_emailInput) {
        _emailInput->onValueChanged.AddListener(*this,
                                                [self = platform::Ref<RedeemForm>(this)](std::string text) {
                                                    if (self) {
                                                        self->EmailChanged(text);
                                                    }
                                                });
    }
    if (_cashoutBtn) {
        _cashoutBtn->onClick.AddListener(*this, [self = platform::Ref<RedeemForm>(this)] {
            if (self) {
                self->OnCashoutPressed();
            }
        });
    }
}

void RedeemForm::HoldForcedForm() {
    if (!forcedCashOut) {
        return;
    }
    // Hiding the header buttons and raising the animating flag belong together; a successful claim
    // in OnClaimAnswered undoes both, while a failed one leaves the hold in place.
    for (const auto& button : leftHeaderBtns) {
        if (button) {
            button->SetActive(false);
        }
    }
    app::UiStateMachine::isAnimating = true;
}

void RedeemForm::TryShowCashout() {
    const float minimum =
        backend::GameSettings::gameSettings ? backend::GameSettings::gameSettings->minimumCashoutAmount : 0;
    // Reaching the minimum exactly is enough: with a minimum of 10, a balance of 10.00 opens the
    // form and 9.99 leads to the pop-up.
    if (money && money->Value() >= minimum) {
        SetupAndShowForm(false);
        forcedCashOut = false;
        return;
    }
    if (notEnoughString) {
        notEnoughString->text = "Reach " + ChosenSymbol() + "10 to cash out with PayPal. \nKeep playing!";
    }
    if (notEnoughMoneyPopup) {
        notEnoughMoneyPopup->Enter();
    }
}

void RedeemForm::ForceCashout() {
    // Must be set before the form is set up: with a currency already chosen, ContinueCashout runs
    // within the next call and HoldForcedForm reads the flag there.
    forcedCashOut = true;
    SetupAndShowForm(ForceCashOut::IsCashingOutTokens);
}

void RedeemForm::SetupAndShowForm(bool usingTokens) {
    // Kept in a member because ContinueCashout takes no arguments and may run only after the
    // player has confirmed a currency.
    isCashingOutTokens = usingTokens;
    CurrencyConroller* chooser = CurrencyConroller::instance.get();
    // Without a chooser there is nobody to ask, so the form opens even though no currency is set.
    if (CurrencyConroller::currency || !chooser) {
        ContinueCashout();
        return;
    }
    // The callback may run much later, so it holds an engine reference and checks that the form
    // still exists.
    chooser->ShowPopup([self = platform::Ref<RedeemForm>(this)] {
        if (self) {
            self->ContinueCashout();
        }
    });
}

void RedeemForm::ContinueCashout() {
    // Reset before the address is evaluated below, since EmailChanged keeps the send button off
    // while a claim is waiting.
    isWaitingForResponse = false;
    if (_emailInput) {
        _emailInput->SetText("");
    }
    cashoutType = isCashingOutTokens ? "Tokens" : "RealMoney";
    // A token trade shows a fixed amount, whereas a money claim shows the current balance with two
    // decimals.
    if (_moneyText) {
        _moneyText->text =
            isCashingOutTokens ? std::string("5.00") : platform::text::FormatF2(money ? money->Value() : 0.f);
    }
    if (_currencyImage && CurrencyConroller::curencyImage) {
        _currencyImage->sprite = CurrencyConroller::curencyImage->menuImages;
    }
    if (_redeemBtnText) {
        _redeemBtnText->text = "Cash Out";
    }
    if (successPopup) {
        successPopup->SetActive(false);
    }
    // Called explicitly so that the background and the button match the emptied input without
    // depending on a change event from SetText. An empty address leaves the button off.
    OnEmailChanged();
    if (_formState) {
        _formState->Enter();
    }
    // The form is shown only from here, so this is where a forced one is held.
    HoldForcedForm();
}

void RedeemForm::OnEmailChanged() {
    EmailChanged(_emailInput ? _emailInput->text() : std::string());
}

void RedeemForm::EmailChanged(const std::string& newValue) {
    const bool valid = !newValue.empty() && EmailAddressValidator(newValue);
    if (_emailBackground) {
        // Empty input is tested first because it also counts as not valid; otherwise a fresh form
        // would open with the picture for a wrong address.
        _emailBackground->sprite = newValue.empty() ? noEmailInputedSprite
                                   : valid          ? correctEmailInputedSprite
                                                    : incorrectEmailInputedSprite;
    }
    if (_cashoutBtn) {
        _cashoutBtn->SetInteractable(valid && !isWaitingForResponse);
    }
    // Unfinished input never reaches the stored value, which keeps the last valid address while
    // the player is typing. OnCashoutPressed sends this value, not the input's text.
    if (valid && _email) {
        _email->SetNewValue(newValue);
    }
}

void RedeemForm::OnCashoutPressed() {
    if (isWaitingForResponse) {
        return;
    }
    backend::AWS* aws = backend::AWS::Instance;
    if (!aws) {
        OnClaimAnswered("no backend client", std::nullopt);
        return;
    }
    // Raised for both requests, not just the first: it stays set through CashOut and falls in
    // OnClaimAnswered, so a second press in between returns early.
    isWaitingForResponse = true;
    if (_cashoutBtn) {
        _cashoutBtn->SetInteractable(false);
    }
    const std::string email = _email ? _email->Value() : std::string();
    // The event's value follows the kind of claim: a constant 5 for tokens, or the balance
    // together with the currency's name for money, with "CASH" standing in when none is chosen.
    if (isCashingOutTokens) {
        aws->RecordEventFromCurrentLocation("Token_Cash_Out_Request", 5);
    } else {
        aws->RecordEventFromCurrentLocation(
            "Money_Cash_Out_Request", money ? money->Value() : 0.f,
            CurrencyConroller::currency ? CurrencyConroller::currency->name : std::string("CASH"));
    }
    // The backend pays to the address it has stored, so the claim waits until the address is in.
    aws->CallLambdaFunctionWithCallback(
        account::FacebookController::emailFunction,
        account::UserEmailRequest{.FBid = aws->UserId(), .operation = "set", .arg = email},
        [self = platform::Ref<RedeemForm>(this)](const std::string& error) {
            if (!error.empty()) {
                platform::log::Warning("email store failed. " + error);
            }
            // If the form has been destroyed by the time the address is answered, the claim is not
            // sent.
            if (self) {
                self->CashOut();
            }
        });
}

void RedeemForm::CashOut() {
    // Looked up again because this runs from a later callback. A missing client ends as a failed
    // claim, which also lowers the waiting flag.
    backend::AWS* aws = backend::AWS::Instance;
    if (!aws) {
        OnClaimAnswered("no backend client", std::nullopt);
        return;
    }
    EmailSendRequest request;
    request.FBid = aws->UserId();
    request.gameName = backend::GameSettings::gameName;
    // The type was fixed in ContinueCashout when the form opened, so the form has to be opened
    // that way before a claim is sent.
    request.claimType = cashoutType;
    aws->CallLambdaFunctionWithTypedCallback<Wallet>(
        cashOutFunctionName, request,
        [self = platform::Ref<RedeemForm>(this)](const std::string& error, std::optional<Wallet> wallet) {
            if (self) {
                self->OnClaimAnswered(error, wallet);
            }
        });
}

void RedeemForm::OnClaimAnswered(const std::string& error, const std::optional<Wallet>& wallet) {
    isWaitingForResponse = false;
    // Both conditions are needed: an answer with no error but no wallet carries no balances to
    // publish and is treated as a failure.
    if (error.empty() && wallet) {
        platform::log::Info("email sucess.");
        EventCallbacks::WalletAmountsChangedEvent(wallet->coins, wallet->money).FireEvent();
        app::UiStateMachine::isAnimating = false;
        for (const auto& button : leftHeaderBtns) {
            if (button) {
                button->SetActive(true);
            }
        }
        if (successPopup) {
            successPopup->SetActive(true);
        }
        // The send button stays off after a success; the next change of the address or reopening
        // the form evaluates it again.
        return;
    }
    platform::log::Warning("email send failed. " +
                           (error.empty() ? std::string("no wallet in the answer") : error));
    // Turned on directly, because a retry with the same address changes no text and so would not
    // run EmailChanged.
    if (_cashoutBtn) {
        _cashoutBtn->SetInteractable(true);
    }
    if (_redeemBtnText) {
        _redeemBtnText->text = kTryAgain;
    }
}

void RedeemForm::RemapReferences(const platform::CloneMap& map) {
    map.Remap(_emailInput);
    map.Remap(_cashoutBtn);
    map.Remap(_redeemBtnText);
    map.Remap(_moneyText);
    map.Remap(_currencyImage);
    map.Remap(_emailBackground);
    map.Remap(notEnoughString);
    map.Remap(notEnoughMoneyPopup);
    map.Remap(successPopup);
    map.Remap(_formState);
    // Taken by reference so that the entries of the list itself are remapped, not copies of them.
    for (auto& button : leftHeaderBtns) {
        map.Remap(button);
    }
}

}  // namespace wallet
