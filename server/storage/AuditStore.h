#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/storage/Sql.h"

namespace server {

// One thing an operator did, with the record it changed as it was before and after (JSON texts).
struct AuditEntry {
    int64_t id = 0;
    std::string actor;
    std::string action;
    std::string target;
    std::optional<std::string> before;
    std::optional<std::string> after;
    int64_t createdAt = 0;
};

// The operators' actions, written in the same transaction as the change they record.
class AuditStore {
  public:
    explicit AuditStore(Sql& sql) : sql_(sql) {}

    void Add(const AuditEntry& entry);
    // Newest first, those with ids below `beforeId` (0: from the newest).
    std::vector<AuditEntry> List(int64_t beforeId, int64_t limit);

  private:
    Sql& sql_;
};

}  // namespace server
