#pragma once

#include "server/functions/CallContext.h"

namespace server {

// The init check, the settings function, the currency choice, ad counts, the push token, the e-mail,
// the Facebook account check and the guest-to-Facebook merge, and the leaderboard name.
void RegisterPlayerFunctions(FunctionTable& table, const ServerSettings& settings);

}  // namespace server
