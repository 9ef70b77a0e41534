#pragma once

#include "app/events/Event.h"

namespace EventCallbacks {

// The wallet's new balances exactly as the backend returned them.
class WalletAmountsChangedEvent : public Event<WalletAmountsChangedEvent> {
  public:
    WalletAmountsChangedEvent(int newTokenAmount, float newMoneyAmount);

    int tokens;
    float money;
};

}  // namespace EventCallbacks
