/*
 * Shows the picked gift card against the token balance and sends its claim to the backend.
 * Enabling the screen settles the current card, Refresh derives texts and button state from it,
 * and a press starts one request whose answer comes back through OnAnswered. The waiting flag
 * links these steps: it blocks a second claim and keeps the button off through a refresh in
 * between. No tokens are subtracted here; the new balances arrive with the backend's wallet.
 */
#include "wallet/GiftcardStatusScreen.h"

#include "app/events/WalletAmountsChangedEvent.h"
#include "backend/AWS.h"
#include "backend/GameSettings.h"
#include "platform/log/Log.h"
#include "platform/text/NumberFormat.h"
#include "wallet/CashOutText.h"
#include "wallet/EmailSendRequest.h"
#include "wallet/GiftCardBtn.h"

namespace wallet {

void GiftcardStatusScreen::Awake() {
    if (_redeemBtn) {
        _redeemBtn->onClick.AddListener(*this, [self = platform::Ref<GiftcardStatusScreen>(this)] {
            if (self) {
                self->OnVoucherCashedOut();
            }
        });
    }
}

void GiftcardStatusScreen::OnEnable() {
    // With nothing picked in the list yet, the card already set on this screen stays the one
    // shown.
    if (GiftCardBtn::SelectedGiftCard) {
        amazonGiftData = GiftCardBtn::SelectedGiftCard;
    }
    CurrentGiftData = amazonGiftData;
    Refresh();
}

void GiftcardStatusScreen::Refresh() {
    if (!CurrentGiftData) {
        return;
    }
    GiftCard& card = *CurrentGiftData;
    PrefixSymbol(card);
    const int32_t tokens = _coins ? _coins->Value() : 0;
    if (_cardImg) {
        _cardImg->sprite = card.spriteName;
    }
    if (_cardTitle) {
        _cardTitle->text = card.desplayName;
    }
    if (_cardCoinAmount) {
        _cardCoinAmount->text = platform::text::FormatN0(card.coinCost);
    }
    if (_statusText) {
        // A card costing 500 with 320 tokens in hand reports 180 missing; at exactly 500 the card
        // can be collected, matching the button's condition below.
        _statusText->text = tokens < card.coinCost
                                ? FillPlaceholder(_cannotCollectTextTemplate,
                                                  platform::text::FormatN0(card.coinCost - tokens))
                                : _canCollectText;
    }
    if (_redeemBtn) {
        _redeemBtn->SetInteractable(tokens >= card.coinCost && !isWaitingForResponse);
    }
}

void GiftcardStatusScreen::OnVoucherCashedOut() {
    if (isWaitingForResponse || !CurrentGiftData) {
        return;
    }
    backend::AWS* aws = backend::AWS::Instance;
    // This failure takes the same path as a failed request, so the player sees the reason in the
    // status text. The waiting flag has not been raised yet.
    if (!aws) {
        OnAnswered("no backend client", std::nullopt);
        return;
    }
    isWaitingForResponse = true;
    if (_redeemBtn) {
        _redeemBtn->SetInteractable(false);
    }
    EmailSendRequest request;
    request.FBid = aws->UserId();
    request.gameName = backend::GameSettings::gameName;
    request.claimType = "GiftCard";
    request.prizeInfo = CurrentGiftData->cardName;
    aws->CallLambdaFunctionWithTypedCallback<Wallet>(
        cashOutFunctionName, request,
        [self = platform::Ref<GiftcardStatusScreen>(this)](const std::string& error,
                                                           std::optional<Wallet> wallet) {
            if (self) {
                self->OnAnswered(error, wallet);
            }
        });
}

void GiftcardStatusScreen::OnAnswered(const std::string& error, const std::optional<Wallet>& wallet) {
    // Cleared before either branch calls Refresh, which would otherwise leave the button off.
    isWaitingForResponse = false;
    if (error.empty() && wallet) {
        platform::log::Info("gift card redeemed: {}", CurrentGiftData ? CurrentGiftData->cardName : "");
        // The tokens on the screens change with the wallet; the refresh reads them.
        EventCallbacks::WalletAmountsChangedEvent(wallet->coins, wallet->money).FireEvent();
        Refresh();
        // Refresh has just written its own status, so the result text has to come after it; the
        // failure branch below keeps the same order.
        if (_statusText) {
            _statusText->text = _redeemedText;
        }
        return;
    }
    // An answer without an error can still lack a wallet. That counts as a failure, and the reason
    // has to be supplied here.
    const std::string reason = error.empty() ? std::string("no wallet in the answer") : error;
    platform::log::Warning("gift card redemption failed. " + reason);
    Refresh();
    if (_statusText) {
        _statusText->text = _failedTextPrefix + reason;
    }
}

void GiftcardStatusScreen::RemapReferences(const platform::CloneMap& map) {
    map.Remap(_redeemBtn);
    map.Remap(_cardImg);
    map.Remap(_cardTitle);
    map.Remap(_cardCoinAmount);
    map.Remap(_statusText);
}

}  // namespace wallet
