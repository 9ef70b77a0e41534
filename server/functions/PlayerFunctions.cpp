/*
 * Handles the calls that create a player and change the player's own record, up to the move from a
 * guest id to a Facebook id. Handlers read their payload fields, look the player up through
 * call.players, apply the rules and then write. Only InitCheck creates players; the others refuse
 * an unknown id, except the settings call, which looks up no player, and the account check, which
 * answers false.
 */
#include "server/functions/PlayerFunctions.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/text/EmailAddress.h"
#include "server/LogMask.h"
#include "server/functions/FunctionFailure.h"
#include "server/functions/Players.h"

namespace server {
namespace {

[[noreturn]] void Refuse(const std::string& message) {
    throw FunctionFailure(error_type::kRefused, message);
}

// Finds the player or creates one on first sight. The 'guest' flag matters only at creation; for a
// known player it is read but not applied.
nlohmann::json InitCheck(CallContext& call, const Payload& payload) {
    const auto userId = payload.Text("FBid");
    const auto idfa = payload.OptionalText("IDFA").value_or("");
    const bool guest = payload.OptionalFlag("guest", false);
    auto player = call.players.Find(userId);
    if (!player) {
        player = call.players.Create(userId, guest, idfa, call.nowMs);
        platform::log::Info("server - new {} player {}", guest ? "guest" : "Facebook", player->dbid);
    } else if (!idfa.empty()) {
        // A call without an IDFA leaves the stored one as it is.
        call.players.SetIdfa(player->id, idfa);
    }
    return {{"country", call.settings.initCheckCountry}, {"DBID", player->dbid}};
}

nlohmann::json CurrencySelected(CallContext& call, const Payload& payload) {
    const auto userId = payload.Text("FBid");
    const auto currency = payload.Text("currencySelected");
    const auto& offered = call.settings.currencyNames;
    if (std::find(offered.begin(), offered.end(), currency) == offered.end()) {
        std::string names;
        for (const auto& name : offered) {
            names += (names.empty() ? "" : ", ") + name;
        }
        throw FunctionFailure(
            error_type::kInvalidPayload,
            fmt::format("the currency '{}' is not offered; choose one of {}", currency, names));
    }
    const Player player = RequirePlayer(call.players, userId);
    // Sending the stored currency again passes and gets the same answer as the first time.
    if (!player.currency.empty() && player.currency != currency) {
        // Money is kept in the chosen currency; changing it would silently change what the balance means.
        Refuse(fmt::format("the player's currency is already {} and cannot change to {}", player.currency,
                           currency));
    }
    call.players.SetCurrency(player.id, currency);
    return {{"currencySelected", currency}};
}

nlohmann::json IncrementAdsWatched(CallContext& call, const Payload& payload) {
    const auto userId = payload.Text("FBid");
    const auto type = payload.Text("type");
    if (type != "adsStarted" && type != "adsWatched") {
        throw FunctionFailure(error_type::kInvalidPayload,
                              fmt::format("'type' is '{}'; it must be 'adsStarted' or 'adsWatched'", type));
    }
    const Player player = RequirePlayer(call.players, userId);
    // The day number changes at midnight UTC, whatever the player's time zone; CountAd and AdsOn
    // must be given the same one.
    const int64_t today = RefreshSchedule::UtcDay(call.nowMs);
    call.players.CountAd(player.id, type == "adsWatched", today);
    // The first copy was taken before CountAd, so the player is read again to answer totals that
    // include this ad.
    const Player counted = RequirePlayer(call.players, userId);
    const auto day = call.players.AdsOn(player.id, today);
    return {{"adsStarted", counted.adsStarted},
            {"adsWatched", counted.adsWatched},
            {"adsStartedToday", day.started},
            {"adsWatchedToday", day.watched}};
}

nlohmann::json SavePushToken(CallContext& call, const Payload& payload) {
    const auto userId = payload.Text("FBid");
    const auto token = payload.Text("pushToken");
    const Player player = RequirePlayer(call.players, userId);
    call.players.SetPushToken(player.id, token);
    return nlohmann::json::object();
}

// The operation is checked before the player is looked up, and 'arg' is read only for 'set', so a
// 'get' may leave it out.
nlohmann::json GetSetUserEmail(CallContext& call, const Payload& payload) {
    const auto userId = payload.Text("FBid");
    const auto operation = payload.Text("operation");
    if (operation != "get" && operation != "set") {
        throw FunctionFailure(error_type::kInvalidPayload,
                              fmt::format("'operation' is '{}'; it must be 'get' or 'set'", operation));
    }
    const Player player = RequirePlayer(call.players, userId);
    if (operation == "get") {
        return {{"email", player.email}};
    }
    const auto address = payload.Text("arg");
    // The refusal carries the address only in masked form.
    if (!platform::text::IsEmailAddress(address)) {
        throw FunctionFailure(error_type::kInvalidPayload,
                              fmt::format("'arg' ({}) is not an e-mail address", MaskEmail(address)));
    }
    call.players.SetEmail(player.id, address);
    return {{"email", address}};
}

// Answers false for an unknown id as well as for a guest, so it can be asked before an account
// exists.
nlohmann::json CheckForFacebookAccount(CallContext& call, const Payload& payload) {
    const auto userId = payload.Text("FBid");
    const auto player = call.players.Find(userId);
    return {{"accountFound", player.has_value() && !player->guest}};
}

// Re-keys a guest's account to a Facebook id. The checks ask, in this order, for an authenticated
// login, two different ids, an existing guest and an unused Facebook id; only then are the player
// row and the events moved, both within the one call.
nlohmann::json GuestToFacebookLogin(CallContext& call, const Payload& payload) {
    const auto guestId = payload.Text("guestID");
    const auto facebookId = payload.Text("FBid");
    // A signed call's identity shows what was signed in with; the flag speaks only for an unsigned one.
    const bool authenticated =
        call.socialLogins ? call.socialLogins->contains(facebookId) : payload.Flag("isAuthenticatedLogin");
    // With socialLogins present the flag is not even read, so sending it as true changes nothing.
    // Without them, a missing flag has already been refused by Flag as InvalidPayload.
    if (!authenticated) {
        Refuse(
            call.socialLogins
                ? "only a Facebook account the caller's identity signed in with can take over a guest account"
                : "only an authenticated Facebook login (isAuthenticatedLogin true) can take over a guest "
                  "account");
    }
    if (guestId == facebookId) {
        throw FunctionFailure(error_type::kInvalidPayload, "'guestID' and 'FBid' are the same id");
    }
    const Player guest = RequirePlayer(call.players, guestId, "guestID");
    if (!guest.guest) {
        Refuse(fmt::format("the account '{}' is not a guest account", MaskId(guestId)));
    }
    // The target id must be unused because the row is moved, not merged: nothing here could
    // combine two wallets.
    if (call.players.Find(facebookId)) {
        Refuse(fmt::format("a player with FBid '{}' already exists; sign in to it instead of merging",
                           MaskId(facebookId)));
    }
    // Balances, cards, the win sequence and the ledger hang on the player's row, so moving the row to
    // the Facebook id moves all of it at once.
    call.players.MoveToFacebook(guest.id, facebookId);
    // Events are filed under the outward id and not the row id, so moving the row does not carry
    // them along.
    call.events.MoveToPlayer(guestId, facebookId);
    platform::log::Info("server - guest {} moved to a Facebook account", guest.dbid);
    return call.players.WalletAndTotalCardsPlayed(guest.id);
}

nlohmann::json LeaderboardInfo(CallContext& call, const Payload& payload) {
    const auto userId = payload.Text("FBid");
    const auto name = payload.Text("Name");
    // An empty picture address is accepted, but the field itself must be there.
    const auto profileUrl = payload.Text("ProfileURL", true);
    const Player player = RequirePlayer(call.players, userId);
    call.players.SetLeaderboardInfo(player.id, name, profileUrl);
    return nlohmann::json::object();
}

}  // namespace

void RegisterPlayerFunctions(FunctionTable& table, const ServerSettings& settings) {
    table["Korvane_InitCheck"] = {InitCheck};
    // The function's name is taken from the settings at registration, while its answer comes from
    // the settings of each call.
    table[settings.settingsFunction] = {[](CallContext& call, const Payload&) -> Answer {
        return call.settings.clientSettings();
    }};
    table["CurrencySelected"] = {CurrencySelected};
    table["Korvane-incrementAdsWatched"] = {IncrementAdsWatched};
    table["Korvane_SavePushToken"] = {SavePushToken};
    table["Korvane_GetSetUserEmail"] = {GetSetUserEmail};
    table["Korvane-dev-CheckForFBAccount"] = {CheckForFacebookAccount};
    table["Korvane-dev-GuestToFacebookLogin"] = {GuestToFacebookLogin};
    table["Korvane-LeaderboardInfo"] = {LeaderboardInfo};
}

}  // namespace server
