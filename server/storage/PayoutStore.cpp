/*
 * Records payout requests and follows them from pending to settled. Add creates a pending row,
 * Pending finds a player's open request of a kind, and Lock followed by Settle in one transaction
 * closes it. Reads of single payouts and lists share one column list joined to players for the
 * user id, while Totals aggregates the payouts table alone.
 */
#include "server/storage/PayoutStore.h"

#include "server/storage/Query.h"

namespace server {
namespace {

// The positions here are the indexes ReadPayout uses. The inner join means a payout is returned
// only while its player row exists.
#define PAYOUT_COLUMNS                                                                               \
    "SELECT o.id, o.player_id, p.user_id, o.kind, o.prize, o.asset, o.amount, o.currency, o.email, " \
    "o.state, o.reason, o.created_at, o.settled_at FROM payouts o JOIN players p ON p.id = o.player_id "

Payout ReadPayout(const Query& query) {
    Payout payout;
    payout.id = query.Int(0);
    payout.playerId = query.Int(1);
    payout.userId = query.Text(2);
    payout.kind = query.Text(3);
    payout.prize = query.Text(4);
    payout.asset = query.Text(5);
    payout.amount = query.Int(6);
    payout.currency = query.Text(7);
    payout.email = query.Text(8);
    payout.state = query.Text(9);
    payout.reason = query.Text(10);
    payout.createdAt = query.Int(11);
    // A payout not yet settled has a null time, kept as an empty optional so that it is not
    // mistaken for time 0.
    if (!query.IsNull(12)) {
        payout.settledAt = query.Int(12);
    }
    return payout;
}

}  // namespace

int64_t PayoutStore::Add(const Payout& payout) {
    // The state is fixed to pending whatever `payout.state` holds, and the reason and settling
    // time are left out, since Settle fills them.
    Query added(
        sql_,
        "INSERT INTO payouts (player_id, kind, prize, asset, amount, currency, email, state, created_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 'pending', ?8) RETURNING id",
        payout.playerId, payout.kind, payout.prize, payout.asset, payout.amount, payout.currency,
        payout.email, payout.createdAt);
    return added.FirstInt().value_or(0);
}

std::optional<Payout> PayoutStore::Pending(int64_t playerId, std::string_view kind) {
    Query query(sql_, PAYOUT_COLUMNS "WHERE o.player_id = ?1 AND o.kind = ?2 AND o.state = 'pending'",
                playerId, kind);
    if (!query.Next()) {
        return std::nullopt;
    }
    return ReadPayout(query);
}

std::optional<Payout> PayoutStore::Lock(int64_t id) {
    // "OF o" limits the row lock to the payout, so the joined player row stays free for other
    // calls.
    Query query(sql_, PAYOUT_COLUMNS "WHERE o.id = ?1 FOR UPDATE OF o", id);
    if (!query.Next()) {
        return std::nullopt;
    }
    return ReadPayout(query);
}

std::vector<Payout> PayoutStore::List(std::string_view state, int64_t limit) {
    std::vector<Payout> payouts;
    // An empty state makes the first test true for each row, which turns the filter off without a
    // second statement.
    Query query(sql_, PAYOUT_COLUMNS "WHERE ?1 = '' OR o.state = ?1 ORDER BY o.id DESC LIMIT ?2", state,
                limit);
    while (query.Next()) {
        payouts.push_back(ReadPayout(query));
    }
    return payouts;
}

// The update does not look at the present state, so the caller has to check it on the row Lock
// returned, within the same transaction. An unknown id changes nothing and is not reported.
void PayoutStore::Settle(int64_t id, std::string_view state, std::string_view reason, int64_t nowMs) {
    Write(sql_, "UPDATE payouts SET state = ?2, reason = ?3, settled_at = ?4 WHERE id = ?1", id, state,
          reason, nowMs);
}

std::vector<PayoutStore::Total> PayoutStore::Totals() {
    std::vector<Total> totals;
    // Amounts are added only within one asset and currency, as cents and coins have no common sum.
    // The cast keeps the sum a 64-bit integer where a database would widen it to a decimal type.
    Query query(
        sql_,
        "SELECT state, asset, currency, COUNT(*), CAST(SUM(amount) AS BIGINT) FROM payouts GROUP BY state, "
        "asset, currency ORDER BY state, asset, currency");
    while (query.Next()) {
        totals.push_back({query.Text(0), query.Text(1), query.Text(2), query.Int(3), query.Int(4)});
    }
    return totals;
}

}  // namespace server
