/*
 * Reads the events table for an operator and writes nothing. One query lists single events, the
 * other adds them up by day and description, and both read their columns by position.
 */
#include "server/storage/EventReport.h"

#include "server/storage/Query.h"

namespace server {

// Events that arrived in the same millisecond are ordered by id, which keeps the list stable
// between calls.
std::vector<EventReport::Event> EventReport::Latest(std::string_view userId, std::string_view description,
                                                    int64_t limit) {
    std::vector<Event> events;
    Query query(
        sql_,
        "SELECT id, received_at, user_id, location, description, payload FROM events WHERE (?1 = '' OR "
        "user_id = ?1) AND (?2 = '' OR description = ?2) ORDER BY received_at DESC, id DESC LIMIT ?3",
        userId, description, limit);
    while (query.Next()) {
        events.push_back(
            {query.Int(0), query.Int(1), query.Text(2), query.Text(3), query.Text(4), query.Text(5)});
    }
    return events;
}

std::vector<EventReport::DayCount> EventReport::CountsPerDay(int64_t sinceMs, std::string_view userId) {
    std::vector<DayCount> counts;
    // Integer division by the 86400000 milliseconds of a day gives the day: 216000000 becomes day
    // 2. A start within a day counts only the rest of that day.
    Query query(
        sql_,
        "SELECT received_at / 86400000 AS day, description, COUNT(*) FROM events WHERE received_at >= ?1 "
        "AND (?2 = '' OR user_id = ?2) GROUP BY received_at / 86400000, description ORDER BY day DESC, "
        "description",
        sinceMs, userId);
    while (query.Next()) {
        counts.push_back({query.Int(0), query.Text(1), query.Int(2)});
    }
    return counts;
}

}  // namespace server
