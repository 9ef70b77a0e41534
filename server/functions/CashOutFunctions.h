#pragma once

#include "server/functions/CallContext.h"

namespace server {

// "Korvane-dev-CashOut": a payout claim, decided here and not by the client. The claim names its kind
// ("claimType": "RealMoney" the whole money balance, paid by PayPal; "Tokens" a voucher for the
// settings' coinsPerVoucher tokens; "GiftCard" the gift card "prizeInfo" names, for its cost in
// tokens). It checks the kind's threshold, that the player stored an e-mail address and that no
// request of the kind is pending, takes the amount off the balance and writes the payout request in
// the same transaction as the ledger entry, and answers the wallet after it.
//
// "SendContactUsEmail": stores a player's message to support ("email" to reply to, "subject",
// "body") for an operator.
void RegisterCashOutFunctions(FunctionTable& table);

// The longest message body the contact form may send, in characters.
inline constexpr size_t kMaxSupportBodyCharacters = 4000;

}  // namespace server
