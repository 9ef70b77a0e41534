#pragma once

#include <cstddef>
#include <cstdint>

#include "server/functions/CallContext.h"

namespace server {

// "Framework-RecordEvent" and "Framework-RecordEventBatch": every event is stored whole with the
// time it was received.
//
// A call whose client context names its send ("custom": {"sendId": ...}) is stored once: a repeat of
// a send already stored for that player answers as the first did and stores nothing, so a client
// may send again whenever an answer is lost. The ids are kept kSendMemoryDays.
//
// Stored events also add to their players' lifetime stats as the settings' "statsSettings" count them;
// "Framework-GetLifetimeStats" ({"UID"}) answers the record as {"dictionary": its JSON text}, or an
// empty text for a player with none.
//
// One event may have at most kMaxEventBytes (as JSON), and one player id at most the settings'
// eventsPerPlayerPerDay events in a UTC day; a call past either is refused whole.
void RegisterEventFunctions(FunctionTable& table);

inline constexpr size_t kMaxEventBytes = 65536;
inline constexpr int64_t kSendMemoryDays = 14;

}  // namespace server
