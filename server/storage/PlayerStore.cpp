/*
 * Reads and changes player rows, with a ledger beside them that explains the balances. A call
 * typically starts with Find or LockWallet, which lock the row, and then passes the row's numeric
 * id to the setters and counters. Credit and RecordSpin write the balance and its ledger rows as
 * separate statements, so they belong inside one transaction; LedgerMismatches checks that the two
 * still agree. The setters do not report an id that matches no row.
 */
#include "server/storage/PlayerStore.h"

#include <fmt/format.h>

#include "platform/device/Guid.h"
#include "server/storage/DatabaseError.h"
#include "server/storage/Query.h"

namespace server {

// Balances are stored and added as whole cents; the conversion is for output, where 1234 becomes
// 12.34.
double MoneyFromCents(int64_t cents) {
    return static_cast<double>(cents) / 100.0;
}

// FOR UPDATE holds the row until the transaction ends, so values read here can be used to decide
// on later writes without another call changing them in between.
std::optional<Player> PlayerStore::Find(std::string_view userId) {
    Query query(
        sql_,
        "SELECT id, user_id, dbid, is_guest, coins, money_cents, spins_done, ads_started, ads_watched, "
        "currency, rated, email, dealt_period, state_created, refresh_day, refreshes_remaining FROM "
        "players WHERE user_id = ?1 FOR UPDATE",
        userId);
    if (!query.Next()) {
        return std::nullopt;
    }
    Player player;
    player.id = query.Int(0);
    player.userId = query.Text(1);
    player.dbid = query.Text(2);
    player.guest = query.Int(3) != 0;
    player.coins = query.Int(4);
    player.moneyCents = query.Int(5);
    player.spinsDone = query.Int(6);
    player.adsStarted = query.Int(7);
    player.adsWatched = query.Int(8);
    player.currency = query.Text(9);
    player.rated = query.Int(10) != 0;
    player.email = query.Text(11);
    // A null period means no deal is on record, which the optional keeps apart from period 0. The
    // refresh day below is treated the same way.
    if (!query.IsNull(12)) {
        player.dealtPeriod = query.Int(12);
    }
    player.stateCreated = query.Int(13);
    if (!query.IsNull(14)) {
        player.refreshDay = query.Int(14);
    }
    player.refreshesRemaining = query.Int(15);
    return player;
}

// A narrower form of Find for calls that need just the balances; it takes the same row lock, which
// RecordSpin relies on.
std::optional<PlayerStore::Wallet> PlayerStore::LockWallet(std::string_view userId) {
    Query query(sql_, "SELECT id, spins_done, coins, money_cents FROM players WHERE user_id = ?1 FOR UPDATE",
                userId);
    if (!query.Next()) {
        return std::nullopt;
    }
    return Wallet{query.Int(0), query.Int(1), query.Int(2), query.Int(3)};
}

// The keys and the money conversion match WalletAndTotalCardsPlayed, so both give a wallet of the
// same shape.
nlohmann::json PlayerStore::Wallet::ToJson() const {
    return {{"spinsDone", spinsDone}, {"coins", coins}, {"money", MoneyFromCents(moneyCents)}};
}

Player PlayerStore::Create(std::string_view userId, bool guest, std::string_view idfa, int64_t nowMs) {
    const std::string dbid = platform::device::Guid::NewRandom().ToString();
    // Two first calls of one new player on two servers: the second finds the first's row.
    Write(sql_,
          "INSERT INTO players (user_id, dbid, is_guest, idfa, created_at) VALUES (?1, ?2, ?3, ?4, ?5) ON "
          "CONFLICT (user_id) DO NOTHING",
          userId, dbid, guest, idfa, nowMs);
    // Reading back instead of trusting the insert gives the caller the stored row, with its column
    // defaults and lock. When the insert met a conflict, the new dbid is discarded and the
    // existing row's values, its guest flag included, are returned.
    if (auto player = Find(userId)) {
        return *std::move(player);
    }
    throw DatabaseError("a player just made could not be read back");
}

// Adds `delta`, which may be negative, to one balance and records it in the ledger. The addition
// is done in SQL rather than from a value read earlier, so concurrent credits are not lost. The
// balance is not checked against going below zero here, and tokens_won is left alone: RecordSpin
// is what counts towards the ranking.
void PlayerStore::Credit(int64_t playerId, Asset asset, int64_t delta, std::string_view reason,
                         std::string_view detail, int64_t nowMs) {
    // A zero change would add a ledger row that explains nothing.
    if (delta == 0) {
        return;
    }
    const bool coins = asset == Asset::Coins;
    if (coins) {
        Write(sql_, "UPDATE players SET coins = coins + ?2 WHERE id = ?1", playerId, delta);
    } else {
        Write(sql_, "UPDATE players SET money_cents = money_cents + ?2 WHERE id = ?1", playerId, delta);
    }
    // The asset names must be spelled exactly so, since LedgerMismatches sums by them and an
    // unknown name would count towards neither balance.
    Write(sql_,
          "INSERT INTO ledger (player_id, asset, delta, reason, detail, created_at) VALUES (?1, ?2, ?3, ?4, "
          "?5, "
          "?6)",
          playerId, coins ? "coins" : "money_cents", delta, reason, detail, nowMs);
}

// Applies a spin's whole result in one UPDATE: the spin count, both balances and the ranking
// total. The time of the total moves only when coins were won, because it breaks ties in the
// ranking; a spin that wins nothing or just money must not cost the player their place.
PlayerStore::Wallet PlayerStore::RecordSpin(const Wallet& before, int64_t coins, int64_t cents,
                                            std::string_view reason, std::string_view detail, int64_t nowMs) {
    // The wallet after is worked out rather than read back: `before` was read with the row locked
    // (or by the only transaction running), and an UPDATE ... RETURNING costs SQLite a temporary table
    // per call.
    Write(
        sql_,
        "UPDATE players SET spins_done = spins_done + 1, coins = coins + ?2, money_cents = money_cents + ?3, "
        "tokens_won = tokens_won + ?2, tokens_won_at = CASE WHEN ?2 > 0 THEN ?4 ELSE tokens_won_at END WHERE "
        "id = ?1",
        before.id, coins, cents, nowMs);
    // A spin may pay coins, money, both or nothing, and the ledger gets a row for each part that
    // is not zero. The pairs deduce to one type because the string literals decay to pointers.
    for (const auto& [asset, delta] : {std::pair{"coins", coins}, std::pair{"money_cents", cents}}) {
        if (delta != 0) {
            Write(sql_,
                  "INSERT INTO ledger (player_id, asset, delta, reason, detail, created_at) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                  before.id, asset, delta, reason, detail, nowMs);
        }
    }
    // With 4 spins, 100 coins and 250 cents before, a win of 20 coins and 5 cents returns 5, 120
    // and 255. A stale `before` would make this answer differ from the row, though the row itself
    // is updated relative to its own values.
    return {before.id, before.spinsDone + 1, before.coins + coins, before.moneyCents + cents};
}

// Takes no lock and reads the row as it now stands, including changes made earlier in the same
// transaction. A missing row is an error here, since the caller already holds the player's id.
nlohmann::json PlayerStore::WalletAndTotalCardsPlayed(int64_t playerId) {
    Query query(sql_, "SELECT spins_done, coins, money_cents FROM players WHERE id = ?1", playerId);
    if (!query.Next()) {
        throw DatabaseError("the player vanished during the call");
    }
    return {{"spinsDone", query.Int(0)}, {"coins", query.Int(1)}, {"money", MoneyFromCents(query.Int(2))}};
}

void PlayerStore::SetIdfa(int64_t playerId, std::string_view idfa) {
    Write(sql_, "UPDATE players SET idfa = ?2 WHERE id = ?1", playerId, idfa);
}

void PlayerStore::SetCurrency(int64_t playerId, std::string_view currency) {
    Write(sql_, "UPDATE players SET currency = ?2 WHERE id = ?1", playerId, currency);
}

// Counts an ad twice: in the player's lifetime totals and in the row for `day`. A start and a
// completed view are separate calls, each raising one of the two counters.
void PlayerStore::CountAd(int64_t playerId, bool watched, int64_t day) {
    if (watched) {
        Write(sql_, "UPDATE players SET ads_watched = ads_watched + 1 WHERE id = ?1", playerId);
    } else {
        Write(sql_, "UPDATE players SET ads_started = ads_started + 1 WHERE id = ?1", playerId);
    }
    // The first ad of a day inserts the row with 1 in one column and 0 in the other; later ones
    // add those same values, so a single statement serves both kinds.
    Write(
        sql_,
        "INSERT INTO ad_days (player_id, day, ads_started, ads_watched) VALUES (?1, ?2, ?3, ?4) ON CONFLICT "
        "(player_id, day) DO UPDATE SET ads_started = ad_days.ads_started + excluded.ads_started, "
        "ads_watched "
        "= ad_days.ads_watched + excluded.ads_watched",
        playerId, day, watched ? 0 : 1, watched ? 1 : 0);
}

PlayerStore::AdDay PlayerStore::AdsOn(int64_t playerId, int64_t day) {
    Query query(sql_,
                "SELECT ads_started, ads_watched, extra_deals FROM ad_days WHERE player_id = ?1 AND day = ?2",
                playerId, day);
    if (!query.Next()) {
        // A day without a row is a day with nothing counted, so the default AdDay stands in for
        // it.
        return {};
    }
    return {query.Int(0), query.Int(1), query.Int(2)};
}

void PlayerStore::CountExtraDeal(int64_t playerId, int64_t day) {
    // This may be what creates the day's row, when no ad was counted before it; it shares the row
    // with CountAd and leaves the ad counters as they are.
    Write(sql_,
          "INSERT INTO ad_days (player_id, day, extra_deals) VALUES (?1, ?2, 1) ON CONFLICT (player_id, day) "
          "DO "
          "UPDATE SET extra_deals = ad_days.extra_deals + 1",
          playerId, day);
}

void PlayerStore::SetPushToken(int64_t playerId, std::string_view token) {
    Write(sql_, "UPDATE players SET push_token = ?2 WHERE id = ?1", playerId, token);
}

void PlayerStore::SetEmail(int64_t playerId, std::string_view email) {
    Write(sql_, "UPDATE players SET email = ?2 WHERE id = ?1", playerId, email);
}

void PlayerStore::SetLeaderboardInfo(int64_t playerId, std::string_view name, std::string_view profileUrl) {
    Write(sql_, "UPDATE players SET leaderboard_name = ?2, profile_url = ?3 WHERE id = ?1", playerId, name,
          profileUrl);
}

// The row keeps its numeric id, so the ledger, cards and ad days that refer to it follow without
// being touched. Clearing the guest flag also makes the player eligible for the leaderboard. If
// `facebookId` already has a row, the uniqueness of user_id that Create's upsert depends on makes
// this fail.
void PlayerStore::MoveToFacebook(int64_t playerId, std::string_view facebookId) {
    Write(sql_, "UPDATE players SET user_id = ?2, is_guest = 0 WHERE id = ?1", playerId, facebookId);
}

void PlayerStore::MarkDealt(int64_t playerId, int64_t period, int64_t nowMs) {
    Write(sql_, "UPDATE players SET dealt_period = ?2, state_created = ?3 WHERE id = ?1", playerId, period,
          nowMs);
}

// Sets the day and its allowance together, so a count left from an earlier day is never paired
// with the new day. Calling it again for the same day restores the full allowance.
void PlayerStore::StartRefreshDay(int64_t playerId, int64_t day, int64_t refreshes) {
    Write(sql_, "UPDATE players SET refresh_day = ?2, refreshes_remaining = ?3 WHERE id = ?1", playerId, day,
          refreshes);
}

// The statement has no lower bound, so the caller is to check refreshesRemaining on a locked row
// first.
void PlayerStore::UseRefresh(int64_t playerId) {
    Write(sql_, "UPDATE players SET refreshes_remaining = refreshes_remaining - 1 WHERE id = ?1", playerId);
}

// Null makes Find return an empty dealtPeriod, the same as for a player with no deal recorded. The
// state_created time that MarkDealt set stays.
void PlayerStore::ForgetDeal(int64_t playerId) {
    Write(sql_, "UPDATE players SET dealt_period = NULL WHERE id = ?1", playerId);
}

void PlayerStore::CountCardCompleted(int64_t playerId) {
    Write(sql_, "UPDATE players SET cards_completed = cards_completed + 1 WHERE id = ?1", playerId);
}

PlayerStore::Counters PlayerStore::CountersOf(int64_t playerId) {
    Query query(sql_,
                "SELECT cards_completed, tokens_won, spins_done, ads_watched FROM players WHERE id = ?1",
                playerId);
    if (!query.Next()) {
        // An unknown player gets default counters rather than the error WalletAndTotalCardsPlayed
        // raises.
        return {};
    }
    return {query.Int(0), query.Int(1), query.Int(2), query.Int(3)};
}

// Compares each player's stored balances with the sums of their ledger deltas and describes those
// that differ; an empty string means they all agree. It reads the whole of both tables, so its
// cost grows with the ledger.
std::string PlayerStore::LedgerMismatches() {
    std::string mismatches;
    // The ledger is summed per player before the join, so a player gives one row. The LEFT JOIN
    // and COALESCE keep players without entries, whose balances are then expected to be 0.
    Query query(
        sql_,
        "SELECT p.user_id, p.coins, p.money_cents, COALESCE(l.coins, 0), COALESCE(l.cents, 0) FROM players p "
        "LEFT JOIN (SELECT player_id, SUM(CASE WHEN asset = 'coins' THEN delta ELSE 0 END) AS coins, "
        "SUM(CASE WHEN asset = 'money_cents' THEN delta ELSE 0 END) AS cents FROM ledger GROUP BY player_id) "
        "l "
        "ON l.player_id = p.id ORDER BY p.id");
    while (query.Next()) {
        // A player with 120 coins and deltas of +100 and +10 is reported as 120 against 110.
        // Either asset being off is enough, and the text then shows both.
        if (query.Int(1) != query.Int(3) || query.Int(2) != query.Int(4)) {
            mismatches += fmt::format("{}: coins {} vs ledger {}, money {} vs ledger {}; ", query.Text(0),
                                      query.Int(1), query.Int(3), query.Int(2), query.Int(4));
        }
    }
    return mismatches;
}

}  // namespace server
