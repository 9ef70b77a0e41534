#pragma once

#include <nlohmann/json.hpp>

#include "server/storage/AuditStore.h"
#include "server/storage/MessageStore.h"
#include "server/storage/PayoutStore.h"
#include "server/storage/SupportStore.h"

namespace server {

// The operators' records as JSON, the same for the console's answers and for the audit's before and
// after. Amounts stay in the units they are stored in (hundredths of money, tokens), with "asset"
// saying which.
nlohmann::json ToJson(const Payout& payout);
nlohmann::json ToJson(const SupportMessage& message);
nlohmann::json ToJson(const InboxMessage& message);
nlohmann::json ToJson(const AuditEntry& entry);

}  // namespace server
