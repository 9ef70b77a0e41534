/*
 * Keeps one row per player in bingo_states. A change goes through Find, edits to the returned
 * State, and Save in the same call, so the row lock taken by the read still holds at the write.
 */
#include "server/storage/BingoStore.h"

#include "server/storage/Query.h"

namespace server {

std::optional<BingoStore::State> BingoStore::Find(int64_t playerId) {
    Query query(
        sql_,
        "SELECT unlimited, current, previous, last_free_at FROM bingo_states WHERE player_id = ?1 FOR UPDATE",
        playerId);
    if (!query.Next()) {
        return std::nullopt;
    }
    return State{query.Int(0) != 0, query.Text(1), query.Text(2), query.Int(3)};
}

void BingoStore::Save(int64_t playerId, const State& state, int64_t nowMs) {
    // On a conflict the whole stored state is replaced, so fields the caller did not carry over
    // from Find are lost.
    Write(
        sql_,
        "INSERT INTO bingo_states (player_id, unlimited, current, previous, last_free_at, updated_at) VALUES "
        "(?1, "
        "?2, ?3, ?4, ?5, ?6) ON CONFLICT (player_id) DO UPDATE SET unlimited = excluded.unlimited, current = "
        "excluded.current, previous = excluded.previous, last_free_at = excluded.last_free_at, updated_at = "
        "excluded.updated_at",
        playerId, state.unlimited, state.current, state.previous, state.lastFreeAt, nowMs);
}

void BingoStore::Delete(int64_t playerId) {
    Write(sql_, "DELETE FROM bingo_states WHERE player_id = ?1", playerId);
}

}  // namespace server
