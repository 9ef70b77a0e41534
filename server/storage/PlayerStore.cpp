#include "server/storage/PlayerStore.h"

#include <fmt/format.h>

#include "platform/device/Guid.h"
#include "server/LogMask.h"
#include "server/functions/FunctionFailure.h"
#include "server/storage/Query.h"

namespace server {
namespace {

constexpr const char* kSelectPlayer =
    "SELECT id, user_id, dbid, is_guest, coins, money_cents, spins_done, ads_started, ads_watched, currency, "
    "rated, email, dealt_period, state_created, refresh_day, refreshes_remaining FROM players WHERE user_id "
    "= ?1";

}  // namespace

double MoneyFromCents(int64_t cents) {
    return static_cast<double>(cents) / 100.0;
}

std::optional<Player> PlayerStore::Find(std::string_view userId) {
    Query query(database_, kSelectPlayer, userId);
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

nlohmann::json PlayerStore::Wallet::ToJson() const {
    return {{"spinsDone", spinsDone}, {"coins", coins}, {"money", MoneyFromCents(moneyCents)}};
}

FunctionFailure PlayerStore::NoSuchPlayer(std::string_view userId, std::string_view field) {
    return FunctionFailure(
        error_type::kNotFound,
        fmt::format("no player with {} '{}'; Korvane_InitCheck creates the player on first sight", field,
                    MaskId(userId)));
}

Player PlayerStore::Require(std::string_view userId, std::string_view field) {
    if (auto player = Find(userId)) {
        return *std::move(player);
    }
    throw NoSuchPlayer(userId, field);
}

Player PlayerStore::Create(std::string_view userId, bool guest, std::string_view idfa, int64_t nowMs) {
    const std::string dbid = platform::device::Guid::NewRandom().ToString();
    Query(database_,
          "INSERT INTO players (user_id, dbid, is_guest, idfa, created_at) VALUES (?1, ?2, ?3, ?4, ?5)",
          userId, dbid, guest, idfa, nowMs)
        .Run();
    return *Find(userId);
}

void PlayerStore::Credit(int64_t playerId, Asset asset, int64_t delta, std::string_view reason,
                         std::string_view detail, int64_t nowMs) {
    if (delta == 0) {
        return;
    }
    const bool coins = asset == Asset::Coins;
    Query(database_,
          coins ? "UPDATE players SET coins = coins + ?2 WHERE id = ?1"
                : "UPDATE players SET money_cents = money_cents + ?2 WHERE id = ?1",
          playerId, delta)
        .Run();
    Query(database_,
          "INSERT INTO ledger (player_id, asset, delta, reason, detail, created_at) VALUES (?1, ?2, ?3, ?4, "
          "?5, ?6)",
          playerId, coins ? "coins" : "money_cents", delta, reason, detail, nowMs)
        .Run();
}

PlayerStore::Wallet PlayerStore::RecordSpin(const Wallet& before, int64_t coins, int64_t cents,
                                            std::string_view reason, std::string_view detail, int64_t nowMs) {
    // The wallet after is worked out rather than read back: the transaction is the only writer, and
    // an UPDATE ... RETURNING costs SQLite a temporary table per call.
    Query(
        database_,
        "UPDATE players SET spins_done = spins_done + 1, coins = coins + ?2, money_cents = money_cents + ?3 "
        "WHERE id = ?1",
        before.id, coins, cents)
        .Run();
    if (database_.Changes() != 1) {
        throw FunctionFailure(error_type::kInternal, "the player vanished during the call");
    }
    for (const auto& [asset, delta] : {std::pair{"coins", coins}, std::pair{"money_cents", cents}}) {
        if (delta != 0) {
            Query(database_,
                  "INSERT INTO ledger (player_id, asset, delta, reason, detail, created_at) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                  before.id, asset, delta, reason, detail, nowMs)
                .Run();
        }
    }
    return {before.id, before.spinsDone + 1, before.coins + coins, before.moneyCents + cents};
}

nlohmann::json PlayerStore::WalletAndTotalCardsPlayed(int64_t playerId) {
    Query query(database_, "SELECT spins_done, coins, money_cents FROM players WHERE id = ?1", playerId);
    if (!query.Next()) {
        throw FunctionFailure(error_type::kInternal, "the player vanished during the call");
    }
    return {{"spinsDone", query.Int(0)}, {"coins", query.Int(1)}, {"money", MoneyFromCents(query.Int(2))}};
}

}  // namespace server
