#pragma once

#include "server/functions/CallContext.h"

namespace server {

// "korvane-dev-getState" (the player's User record, dealing a new set of cards at the first fetch of
// each refresh period and extra cards on request) and "Korvane-ClaimRewards" (server-authoritative
// spin claims).
void RegisterCardFunctions(FunctionTable& table);

}  // namespace server
