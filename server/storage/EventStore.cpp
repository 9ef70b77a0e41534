#include "server/storage/EventStore.h"

#include "server/storage/Query.h"

namespace server {

void EventStore::Add(int64_t receivedAt, std::string_view userId, std::string_view location,
                     std::string_view description, std::string_view payload) {
    Write(sql_,
          "INSERT INTO events (received_at, user_id, location, description, payload) VALUES (?1, ?2, ?3, ?4, "
          "?5)",
          receivedAt, userId, location, description, payload);
}

int64_t EventStore::CountSince(std::string_view userId, int64_t since) {
    Query query(sql_, "SELECT COUNT(*) FROM events WHERE user_id = ?1 AND received_at >= ?2", userId, since);
    return query.Next() ? query.Int(0) : 0;
}

void EventStore::MoveToPlayer(std::string_view fromUserId, std::string_view toUserId) {
    Write(sql_, "UPDATE events SET user_id = ?2 WHERE user_id = ?1", fromUserId, toUserId);
}

bool EventStore::SendStored(std::string_view userId, std::string_view sendId, int64_t since) {
    Query query(sql_, "SELECT 1 FROM event_sends WHERE user_id = ?1 AND send_id = ?2 AND received_at >= ?3",
                userId, sendId, since);
    return query.Next();
}

void EventStore::RememberSend(std::string_view userId, std::string_view sendId, int64_t receivedAt,
                              int64_t forgetBefore) {
    Write(sql_, "DELETE FROM event_sends WHERE received_at < ?1", forgetBefore);
    // An expired record of the same id, not yet forgotten by the statement above in another
    // transaction, is simply renewed.
    Write(sql_,
          "INSERT INTO event_sends (user_id, send_id, received_at) VALUES (?1, ?2, ?3) ON CONFLICT (user_id, "
          "send_id) DO UPDATE SET received_at = excluded.received_at",
          userId, sendId, receivedAt);
}

std::vector<EventStore::Stored> EventStore::Latest(std::string_view userId, int64_t limit) {
    std::vector<Stored> stored;
    // Newest first by arrival: the events of players moved in from files beside the first have
    // higher ids than events that arrived after them.
    Query query(
        sql_,
        "SELECT received_at, payload FROM events WHERE ?1 = '' OR user_id = ?1 ORDER BY received_at DESC, "
        "id DESC LIMIT ?2",
        userId, limit);
    while (query.Next()) {
        stored.push_back({query.Int(0), query.Text(1)});
    }
    return stored;
}

}  // namespace server
