#include "server/storage/AuditStore.h"

#include "server/storage/Query.h"

namespace server {

void AuditStore::Add(const AuditEntry& entry) {
    Write(sql_,
          "INSERT INTO audit (actor, action, target, before_state, after_state, created_at) VALUES (?1, ?2, "
          "?3, ?4, ?5, ?6)",
          entry.actor, entry.action, entry.target, entry.before, entry.after, entry.createdAt);
}

std::vector<AuditEntry> AuditStore::List(int64_t beforeId, int64_t limit) {
    std::vector<AuditEntry> entries;
    Query query(
        sql_,
        "SELECT id, actor, action, target, before_state, after_state, created_at FROM audit WHERE ?1 = 0 "
        "OR id < ?1 ORDER BY id DESC LIMIT ?2",
        beforeId, limit);
    while (query.Next()) {
        AuditEntry entry{query.Int(0), query.Text(1), query.Text(2), query.Text(3),
                         std::nullopt, std::nullopt,  query.Int(6)};
        if (!query.IsNull(4)) {
            entry.before = query.Text(4);
        }
        if (!query.IsNull(5)) {
            entry.after = query.Text(5);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace server
