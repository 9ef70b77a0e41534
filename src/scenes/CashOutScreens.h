#pragma once

#include "app/navigation/UiStateMachine.h"
#include "app/values/ValueAssets.h"
#include "platform/engine/StateMachine.h"
#include "platform/engine/World.h"
#include "wallet/ForceCashOut.h"
#include "wallet/RedeemForm.h"

namespace scenes {

// The screens that turn balances into payouts, as states of the main screens' machine:
//   Screens/CashOut           the cash-out entry: the reminder, and the ways to a payout
//   Screens/NotEnoughMoney    the pop-up for a money balance still below the cash-out minimum
//   Screens/CashOutForm       the e-mail form (Panel/EmailInput, Panel/CashoutButton) and, over it
//                             once a claim succeeded, SuccessPopup
//   Screens/ForcedCashOut     the pop-up offering a cash-out by itself when a threshold is reached
//   Screens/TokenTrade        the voucher for tokens
//   Screens/CashOutStatus     how far the money balance is from a cash-out
//   Screens/GiftCards         the gift card list, and Screens/GiftCardRedeeming for one card
// the forced cash-out check on an object of its own beside the screens (ForceCashOut), and the
// lobby's entry row (Menu/EntryRow) gets the buttons that lead to them.
struct CashOutScreens {
    wallet::RedeemForm* form = nullptr;
    wallet::ForceCashOut* forced = nullptr;
};
CashOutScreens BuildCashOutScreens(platform::World& world, platform::GameObject& screens,
                                   app::UiStateMachine& machine, platform::State& menu,
                                   app::ValueAssets& values);

}  // namespace scenes
