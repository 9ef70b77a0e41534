/*
 * Adds, lists and marks support messages, each by a single statement in the caller's transaction.
 */
#include "server/storage/SupportStore.h"

#include "server/storage/Query.h"

namespace server {

// The message's id and answered fields are not sent; both columns are left to the table.
void SupportStore::Add(const SupportMessage& message) {
    Write(sql_,
          "INSERT INTO support_messages (user_id, reply_address, subject, body, created_at) VALUES (?1, ?2, "
          "?3, "
          "?4, ?5)",
          message.userId, message.replyAddress, message.subject, message.body, message.createdAt);
}

// `all` is bound as 1 or 0: with 1 the first condition holds for every row.
std::vector<SupportMessage> SupportStore::List(bool all, int64_t limit) {
    std::vector<SupportMessage> messages;
    Query query(
        sql_,
        "SELECT id, user_id, reply_address, subject, body, answered, created_at FROM support_messages "
        "WHERE ?1 = 1 OR answered = 0 ORDER BY id DESC LIMIT ?2",
        all, limit);
    while (query.Next()) {
        messages.push_back({query.Int(0), query.Text(1), query.Text(2), query.Text(3), query.Text(4),
                            query.Int(5) != 0, query.Int(6)});
    }
    return messages;
}

// RETURNING yields a row only where the id matched, so a message already answered still gives
// true.
bool SupportStore::MarkAnswered(int64_t id) {
    return Query(sql_, "UPDATE support_messages SET answered = 1 WHERE id = ?1 RETURNING id", id)
        .FirstInt()
        .has_value();
}

}  // namespace server
