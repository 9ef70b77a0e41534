/*
 * Constructs the balance record, storing both amounts as given, without rounding or checks.
 */
#include "app/events/WalletAmountsChangedEvent.h"

namespace EventCallbacks {

WalletAmountsChangedEvent::WalletAmountsChangedEvent(int newTokenAmount, float newMoneyAmount)
    : tokens(newTokenAmount), money(newMoneyAmount) {}

}  // namespace EventCallbacks
