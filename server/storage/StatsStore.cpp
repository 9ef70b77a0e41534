/*
 * Keeps one text per user within the caller's transaction; Find asks to lock the row it reads, so
 * a Save built on it replaces what was read.
 */
#include "server/storage/StatsStore.h"

#include "server/storage/Query.h"

namespace server {

std::optional<std::string> StatsStore::Find(std::string_view userId) {
    Query query(sql_, "SELECT dictionary FROM lifetime_stats WHERE user_id = ?1 FOR UPDATE", userId);
    if (!query.Next()) {
        return std::nullopt;
    }
    return query.Text(0);
}

// A user's first save inserts the row; later ones replace its text whole.
void StatsStore::Save(std::string_view userId, std::string_view dictionary, int64_t nowMs) {
    Write(sql_,
          "INSERT INTO lifetime_stats (user_id, dictionary, updated_at) VALUES (?1, ?2, ?3) ON CONFLICT "
          "(user_id) DO "
          "UPDATE SET dictionary = excluded.dictionary, updated_at = excluded.updated_at",
          userId, dictionary, nowMs);
}

}  // namespace server
