/*
 * Answers an operator's lookups with plain SELECTs. Search and Get share a column list and yield
 * summaries; the summary's numeric id, not its user id, is then what Ledger and Cards take. Ledger
 * works out the balance after each entry at query time from the deltas, and Cards condenses the
 * stored claim marks into a count.
 */
#include "server/storage/PlayerDirectory.h"

#include <algorithm>

#include "server/storage/Query.h"

namespace server {
namespace {

// ReadSummary depends on this column order.
#define SUMMARY_COLUMNS                                                                                     \
    "SELECT id, user_id, is_guest, leaderboard_name, email, coins, money_cents, currency, created_at FROM " \
    "players "

PlayerSummary ReadSummary(const Query& query) {
    return {query.Int(0), query.Text(1), query.Int(2) != 0, query.Text(3), query.Text(4),
            query.Int(5), query.Int(6),  query.Text(7),     query.Int(8)};
}

// A LIKE pattern that matches `text` anywhere, its own wildcards taken literally.
std::string ContainsPattern(std::string_view text) {
    // For example, "A_b" becomes "%a\_b%": the underscore is escaped so that it matches itself,
    // and the letter is lowered to fit the LOWER() on the columns.
    std::string pattern = "%";
    for (const char c : text) {
        if (c == '%' || c == '_' || c == '\\') {
            pattern += '\\';
        }
        // Only A to Z are lowered; bytes of multi-byte characters pass through unchanged.
        pattern += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return pattern + "%";
}

}  // namespace

std::vector<PlayerSummary> PlayerDirectory::Search(std::string_view text, int64_t limit) {
    std::vector<PlayerSummary> found;
    // ?1 is the raw text, used for the empty test and the exact id, while ?2 is the pattern. The
    // CASE sorts an exact id as 0 ahead of the rest, so the limit cannot cut it off. The doubled
    // backslash reaches the database as the single escape character ContainsPattern writes.
    Query query(
        sql_,
        SUMMARY_COLUMNS
        "WHERE ?1 = '' OR user_id = ?1 OR LOWER(user_id) LIKE ?2 ESCAPE '\\' OR LOWER(leaderboard_name) "
        "LIKE ?2 ESCAPE '\\' OR LOWER(email) LIKE ?2 ESCAPE '\\' ORDER BY CASE WHEN user_id = ?1 THEN 0 "
        "ELSE 1 END, id DESC LIMIT ?3",
        text, ContainsPattern(text), limit);
    while (query.Next()) {
        found.push_back(ReadSummary(query));
    }
    return found;
}

std::optional<PlayerSummary> PlayerDirectory::Get(std::string_view userId) {
    Query query(sql_, SUMMARY_COLUMNS "WHERE user_id = ?1", userId);
    if (!query.Next()) {
        return std::nullopt;
    }
    return ReadSummary(query);
}

std::vector<LedgerEntry> PlayerDirectory::Ledger(int64_t playerId, int64_t beforeId, int64_t limit) {
    // Coin deltas of +100, -30 and +5 give balances 100, 70 and 75. A page starting below the
    // third entry still shows 70 and 100, because the id filter is applied outside the subquery.
    std::vector<LedgerEntry> entries;
    // The running sum is over every row of the player, so a page's balances are those of the whole
    // ledger; the page is cut from it afterwards.
    Query query(
        sql_,
        "SELECT id, asset, delta, balance, reason, detail, created_at FROM (SELECT id, asset, delta, "
        "reason, detail, created_at, CAST(SUM(delta) OVER (PARTITION BY asset ORDER BY id) AS BIGINT) "
        "AS balance FROM ledger WHERE player_id = ?1) l WHERE ?2 = 0 OR id < ?2 ORDER BY id DESC "
        "LIMIT ?3",
        playerId, beforeId, limit);
    while (query.Next()) {
        entries.push_back({query.Int(0), query.Text(1), query.Int(2), query.Int(3), query.Text(4),
                           query.Text(5), query.Int(6)});
    }
    return entries;
}

std::vector<DealtCard> PlayerDirectory::Cards(int64_t playerId) {
    std::vector<DealtCard> cards;
    Query query(sql_,
                "SELECT machine_name, spin_count, claimed FROM cards WHERE player_id = ?1 ORDER BY position",
                playerId);
    while (query.Next()) {
        // `claimed` holds a character per spin, with '1' for a claimed one: "0110" counts as 2.
        // The local copy gives both iterators the same string.
        const std::string claimed = query.Text(2);
        cards.push_back({query.Text(0), query.Int(1), std::count(claimed.begin(), claimed.end(), '1')});
    }
    return cards;
}

}  // namespace server
