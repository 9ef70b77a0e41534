#pragma once

#include <cstdint>
#include <functional>

#include "server/functions/CallContext.h"

namespace server {

// The developer functions that force states of a player's account, honoured only by a server in
// dev mode (`enabled`); otherwise every call is refused.
// - "Korvane-dev-DebugGeneric" {"FBid", "operation", "arg": {"amount"}}: "AddTokens" and "AddMoney"
//   credit the amount through the ledger and answer the wallet; "DeleteState" forgets the cards, so
//   the next state fetch deals anew.
// - "Korvane-dev-DebugSpecific" {"FBid", "operation", "arg": {"amount", "machineName", "spinNumber"}}:
//   "WinToken" makes that spin of the card a token win of the amount; "JackPotWin" makes it (or, with
//   no spin, the card's next unclaimed one) the card's jackpot when the amount is the main prize, and
//   a money win of the amount otherwise (scheduled at the spin count that spin will be claimed at);
//   "CompleteState" completes every card.
// - "Korvane-dev-MoveClock" {"seconds"}: moves the server's clock on by that many seconds for the
//   rest of its run (`moveClock` does it and tells the new time, Unix ms), so that a later day can be
//   played without a restart; answers {"serverTimeMs"}.
void RegisterDebugFunctions(FunctionTable& table, bool enabled,
                            std::function<int64_t(int64_t seconds)> moveClock = {});

}  // namespace server
