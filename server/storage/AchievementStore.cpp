#include "server/storage/AchievementStore.h"

#include "server/storage/Query.h"

namespace server {

std::set<std::string> AchievementStore::Claimed(int64_t playerId) {
    std::set<std::string> claimed;
    Query query(sql_, "SELECT achievement FROM achievement_claims WHERE player_id = ?1", playerId);
    while (query.Next()) {
        claimed.insert(query.Text(0));
    }
    return claimed;
}

bool AchievementStore::Claim(int64_t playerId, std::string_view achievement, int64_t nowMs) {
    Query query(
        sql_,
        "INSERT INTO achievement_claims (player_id, achievement, claimed_at) VALUES (?1, ?2, ?3) ON CONFLICT "
        "(player_id, achievement) DO NOTHING RETURNING player_id",
        playerId, achievement, nowMs);
    return query.FirstInt().has_value();
}

}  // namespace server
