/*
 * Ranks the players who are not guests by tokens won, then by the earlier time of reaching the
 * total, then by the lower id. Top sorts by that order while RankOf counts the players ahead in
 * it, so the two must change together or a page and a rank would disagree. StandingOf supplies the
 * totals that RankOf takes as arguments.
 */
#include "server/storage/LeaderboardStore.h"

#include "server/storage/Query.h"

namespace server {

std::vector<LeaderboardStore::Entry> LeaderboardStore::Top(int64_t count) {
    std::vector<Entry> entries;
    Query query(sql_,
                "SELECT leaderboard_name, profile_url, tokens_won FROM players WHERE is_guest = 0 ORDER BY "
                "tokens_won DESC, tokens_won_at, id LIMIT ?1",
                count);
    while (query.Next()) {
        entries.push_back({query.Text(0), query.Text(1), query.Int(2)});
    }
    return entries;
}

int64_t LeaderboardStore::RankOf(int64_t playerId, int64_t tokensWon, int64_t tokensWonAt) {
    // Three ranges of the index ahead of the player: more tokens; as many, reached earlier; as many at
    // the same time, with a lower id.
    Query query(
        sql_,
        "SELECT (SELECT COUNT(*) FROM players WHERE is_guest = 0 AND tokens_won > ?1) + (SELECT COUNT(*) "
        "FROM players WHERE is_guest = 0 AND tokens_won = ?1 AND tokens_won_at < ?2) + (SELECT COUNT(*) "
        "FROM players WHERE is_guest = 0 AND tokens_won = ?1 AND tokens_won_at = ?2 AND id < ?3)",
        tokensWon, tokensWonAt, playerId);
    // The rank is the number of players ahead plus one: with two holding more tokens and one level
    // but earlier, 2 + 1 + 0 + 1 gives 4.
    return query.Next() ? query.Int(0) + 1 : 0;
}

LeaderboardStore::Standing LeaderboardStore::StandingOf(int64_t playerId) {
    Query query(sql_, "SELECT is_guest, tokens_won, tokens_won_at FROM players WHERE id = ?1", playerId);
    if (!query.Next()) {
        // An unknown player gets the defaults, which say guest, so it reads as unranked.
        return {};
    }
    return {query.Int(0) != 0, query.Int(1), query.Int(2)};
}

}  // namespace server
