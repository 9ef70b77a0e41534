/*
 * Keeps one row per redemption: Add inserts it uncollected, RedeemedBy finds it by referee, and
 * Collect flips it so it counts once.
 */
#include "server/storage/ReferralStore.h"

#include "server/storage/Query.h"

namespace server {

std::optional<int64_t> ReferralStore::RedeemedBy(int64_t refereeId) {
    Query query(sql_, "SELECT referer_id FROM referrals WHERE referee_id = ?1", refereeId);
    if (!query.Next()) {
        return std::nullopt;
    }
    return query.Int(0);
}

// referee_id is the table's primary key, so a second row for the same referee is refused.
void ReferralStore::Add(int64_t refereeId, int64_t refererId, int64_t nowMs) {
    Write(sql_, "INSERT INTO referrals (referee_id, referer_id, created_at) VALUES (?1, ?2, ?3)", refereeId,
          refererId, nowMs);
}

int64_t ReferralStore::Collect(int64_t refererId) {
    Query query(
        sql_,
        "UPDATE referrals SET collected = 1 WHERE referer_id = ?1 AND collected = 0 RETURNING referee_id",
        refererId);
    int64_t count = 0;
    // Stepping to the end also completes the UPDATE in SQLite; three uncollected rows give 3, and
    // an immediate repeat gives 0.
    while (query.Next()) {
        ++count;
    }
    return count;
}

}  // namespace server
