#pragma once

#include "server/CallContext.h"

namespace server {

// "Framework-RecordEvent" and "Framework-RecordEventBatch": every event is stored whole with the
// time it was received.
void RegisterEventFunctions(FunctionTable& table);

}  // namespace server
