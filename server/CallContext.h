#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/random/Random.h"
#include "server/CardCatalog.h"
#include "server/Database.h"
#include "server/Payload.h"
#include "server/PlayerStore.h"
#include "server/RefreshSchedule.h"
#include "server/ServerSettings.h"

namespace server {

// What a backend function sees while it runs: the database inside its transaction, the time the call
// arrived, and the server's fixed configuration. Functions run on the transaction thread one at a
// time, so the random numbers need no lock.
struct CallContext {
    Database& database;
    PlayerStore players;
    int64_t nowMs;
    platform::Random& random;
    const ServerSettings& settings;
    const CardCatalog& catalog;
    const RefreshSchedule& schedule;
};

// A function answers its JSON record or throws FunctionFailure.
using FunctionHandler = std::function<nlohmann::json(CallContext&, const Payload&)>;
using FunctionTable = std::map<std::string, FunctionHandler, std::less<>>;

}  // namespace server
