/*
 * Stores messages addressed to one player or, with an empty user id, to everyone, and a per-player
 * mark of the last one seen. Ids serve as the reading order: For pages upwards from an id, and
 * LastSeen and See keep the mark as such an id. Withdrawing sets a flag rather than deleting, so
 * List and Get still return the message while For skips it.
 */
#include "server/storage/MessageStore.h"

#include "server/storage/Query.h"

namespace server {
namespace {

// ReadMessage reads these columns by position, so a change in their order must be made in both.
// The trailing space lets a WHERE or ORDER BY literal be joined on.
#define MESSAGE_COLUMNS \
    "SELECT id, user_id, type, title, body, image_url, buttons, withdrawn, created_at FROM messages "

InboxMessage ReadMessage(const Query& query) {
    return {query.Int(0),  query.Text(1), query.Text(2),     query.Text(3), query.Text(4),
            query.Text(5), query.Text(6), query.Int(7) != 0, query.Int(8)};
}

}  // namespace

int64_t MessageStore::Add(const InboxMessage& message) {
    // The withdrawn flag and the id of `message` are not written: the database assigns the id,
    // which is the answer.
    Query added(
        sql_,
        "INSERT INTO messages (user_id, type, title, body, image_url, buttons, created_at) VALUES (?1, ?2, "
        "?3, ?4, ?5, ?6, ?7) RETURNING id",
        message.userId, message.type, message.title, message.body, message.imageUrl, message.buttons,
        message.createdAt);
    return added.FirstInt().value_or(0);
}

std::vector<InboxMessage> MessageStore::For(std::string_view userId, int64_t afterId, int64_t limit) {
    std::vector<InboxMessage> messages;
    // The parentheses matter: without them AND would bind tighter than OR, and messages for
    // everyone would skip the id and withdrawn tests.
    Query query(sql_,
                MESSAGE_COLUMNS
                "WHERE (user_id = '' OR user_id = ?1) AND id > ?2 AND withdrawn = 0 ORDER BY id "
                "LIMIT ?3",
                userId, afterId, limit);
    while (query.Next()) {
        messages.push_back(ReadMessage(query));
    }
    return messages;
}

std::vector<InboxMessage> MessageStore::List(int64_t limit) {
    std::vector<InboxMessage> messages;
    Query query(sql_, MESSAGE_COLUMNS "ORDER BY id DESC LIMIT ?1", limit);
    while (query.Next()) {
        messages.push_back(ReadMessage(query));
    }
    return messages;
}

bool MessageStore::Withdraw(int64_t id) {
    // RETURNING yields a row whenever the id exists, so withdrawing a message twice answers true
    // both times; false means there is no such message.
    return Query(sql_, "UPDATE messages SET withdrawn = 1 WHERE id = ?1 RETURNING id", id)
        .FirstInt()
        .has_value();
}

std::optional<InboxMessage> MessageStore::Get(int64_t id) {
    Query query(sql_, MESSAGE_COLUMNS "WHERE id = ?1", id);
    if (!query.Next()) {
        return std::nullopt;
    }
    return ReadMessage(query);
}

int64_t MessageStore::LastSeen(std::string_view userId) {
    Query query(sql_, "SELECT last_seen_id FROM message_seen WHERE user_id = ?1", userId);
    // A player with no mark gets 0.
    return query.Next() ? query.Int(0) : 0;
}

void MessageStore::See(std::string_view userId, int64_t id) {
    // The comparison is made inside the statement, so a late call cannot move the mark back: with
    // 12 stored, 9 leaves 12 and 15 makes it 15.
    Write(sql_,
          "INSERT INTO message_seen (user_id, last_seen_id) VALUES (?1, ?2) ON CONFLICT (user_id) DO UPDATE "
          "SET "
          "last_seen_id = CASE WHEN excluded.last_seen_id > message_seen.last_seen_id THEN "
          "excluded.last_seen_id "
          "ELSE message_seen.last_seen_id END",
          userId, id);
}

}  // namespace server
