/*
 * Forces balances, cards, single spins and the server's clock into a wanted state for development.
 * Generic and Specific both resolve the player first and then branch on the operation text;
 * Generic works on balances and the deal, Specific on the cards the player holds now. Forcing a
 * spin runs in a fixed order: find the card, settle which spin is meant, check that it is
 * unclaimed, read the amount, and only then write. Registration decides once whether the names
 * lead to these handlers or to a refusal.
 */
#include "server/functions/DebugFunctions.h"

#include <cmath>

#include <fmt/format.h>

#include "server/functions/CardDealer.h"
#include "server/functions/FunctionFailure.h"
#include "server/functions/Players.h"

namespace server {
namespace {

// A missing or null 'arg' reads as an empty object, so callers can search the result without a
// type check. The empty object is static because a reference to it is returned; otherwise the
// reference points into the payload's body and must not outlive it.
const nlohmann::json& Argument(const Payload& payload) {
    static const nlohmann::json none = nlohmann::json::object();
    const auto& body = payload.body();
    const auto found = body.find("arg");
    if (found == body.end() || found->is_null()) {
        return none;
    }
    if (!found->is_object()) {
        throw FunctionFailure(error_type::kInvalidPayload, "'arg' must be an object");
    }
    return *found;
}

// Takes the amount as text or as a JSON number. Each way of failing sets NAN, so that the single
// range check at the end reports them all with the same message.
double Amount(const nlohmann::json& argument) {
    const auto found = argument.find("amount");
    double amount = 0;
    if (found != argument.end() && found->is_string()) {
        try {
            size_t used = 0;
            amount = std::stod(found->get<std::string>(), &used);
            // std::stod stops at the first character it cannot use, so the whole text must have
            // been consumed: "12abc" uses 2 of 5 characters and is rejected, "12.5" uses 4 of 4.
            if (used != found->get_ref<const std::string&>().size()) {
                amount = NAN;
            }
        } catch (const std::exception&) {
            amount = NAN;
        }
    } else if (found != argument.end() && found->is_number()) {
        amount = found->get<double>();
    } else {
        amount = NAN;
    }
    // std::stod also accepts "inf" and "nan", which isfinite stops here. The upper bound keeps the
    // later conversion to cents well inside int64_t: 1e9 becomes 1e11.
    if (!std::isfinite(amount) || amount < 0 || amount > 1e9) {
        throw FunctionFailure(error_type::kInvalidPayload,
                              "'arg.amount' must be a number from 0, written as text");
    }
    return amount;
}

// Cuts the wallet down to its two balances. It is const, so operator[] cannot add a missing key;
// both must be present.
nlohmann::json Wallet(PlayerStore& players, int64_t playerId) {
    const auto wallet = players.WalletAndTotalCardsPlayed(playerId);
    return {{"coins", wallet["coins"]}, {"money", wallet["money"]}};
}

nlohmann::json Generic(CallContext& call, const Payload& payload) {
    const Player player = RequirePlayer(call.players, payload.Text("FBid"));
    const auto operation = payload.Text("operation");
    if (operation == "AddTokens") {
        call.players.Credit(player.id, Asset::Coins, std::llround(Amount(Argument(payload))), "debug",
                            "AddTokens", call.nowMs);
        return Wallet(call.players, player.id);
    }
    if (operation == "AddMoney") {
        // Rounding matters because the product may fall just short of a whole cent: 0.29 * 100 is
        // 28.999999999999996 as a double, which truncation would turn into 28 instead of 29.
        call.players.Credit(player.id, Asset::Money, std::llround(Amount(Argument(payload)) * 100), "debug",
                            "AddMoney", call.nowMs);
        return Wallet(call.players, player.id);
    }
    if (operation == "DeleteState") {
        call.cards.Clear(player.id);
        call.players.ForgetDeal(player.id);
        return nlohmann::json::object();
    }
    throw FunctionFailure(
        error_type::kInvalidPayload,
        fmt::format("'operation' is '{}'; it must be AddTokens, AddMoney or DeleteState", operation));
}

nlohmann::json Specific(CallContext& call, const Payload& payload) {
    const Player player = RequirePlayer(call.players, payload.Text("FBid"));
    const auto operation = payload.Text("operation");
    // Handled before 'arg' is read, since it applies to all the cards and needs neither a name nor
    // an amount.
    if (operation == "CompleteState") {
        call.cards.CompleteAll(player.id);
        return nlohmann::json::object();
    }
    // Past this check the operation is WinToken or JackPotWin, which is what the final else
    // branches rely on.
    if (operation != "WinToken" && operation != "JackPotWin") {
        throw FunctionFailure(
            error_type::kInvalidPayload,
            fmt::format("'operation' is '{}'; it must be JackPotWin, WinToken or CompleteState", operation));
    }
    const auto& argument = Argument(payload);
    const std::string name = argument.value("machineName", std::string());
    const auto card = call.cards.Find(player.id, name);
    if (!card) {
        throw FunctionFailure(error_type::kNotFound,
                              fmt::format("no card '{}' in the player's current cards", name));
    }
    // Spins are numbered from 0, so the count of claimed spins is also the number of the next one:
    // after 3 claims, spins 0 to 2 are gone and 3 is next.
    const int64_t next = card->claimedCount;
    int64_t spin = next;
    if (const auto found = argument.find("spinNumber"); found != argument.end() && !found->is_null()) {
        if (!found->is_number_integer()) {
            throw FunctionFailure(error_type::kInvalidPayload, "'arg.spinNumber' must be a whole number");
        }
        spin = found->get<int64_t>();
    }
    // With 3 of 10 spins claimed, 3 to 9 can be forced. On a fully claimed card the default spin
    // equals spinCount, so it is refused here too.
    if (spin < next || spin >= card->spinCount) {
        throw FunctionFailure(
            error_type::kRefused,
            fmt::format("spin {} of '{}' cannot be forced: the card's unclaimed spins are {} to {}", spin,
                        name, next, card->spinCount - 1));
    }
    const double amount = Amount(argument);
    if (operation == "WinToken") {
        // The comparison is in whole money units: for a main prize of 500, 499.6 rounds to 500 and
        // makes a jackpot, while 499.4 is scheduled as a win of 49940 cents.
        call.cards.SetSpin(player.id, card->id, spin, win_type::kTokens, std::round(amount));
    } else if (std::llround(amount) == card->mainPrize) {
        call.cards.SetSpin(player.id, card->id, spin, win_type::kJackpot,
                           static_cast<double>(card->mainPrize));
    } else {
        // Claimed in spin order: this spin is claimed at the player's count plus the spins before it.
        const int64_t count = player.spinsDone + (spin - next);
        // With 40 spins done, 3 claimed on this card and spin 5 wanted, count is 40 + (5 - 3) =
        // 42, which presumes that no other card's spins are claimed in between. The drop must come
        // before the new entry, or it would remove that one; it lets a repeated call replace the
        // earlier win.
        call.cards.DropScheduledAt(player.id, count);
        call.cards.Schedule(player.id, {{count, std::llround(amount * 100)}});
    }
    return nlohmann::json::object();
}

}  // namespace

void RegisterDebugFunctions(FunctionTable& table, bool enabled,
                            std::function<int64_t(int64_t seconds)> moveClock) {
    for (const auto& [name, handler] : {std::pair{"Korvane-dev-DebugGeneric", &Generic},
                                        std::pair{"Korvane-dev-DebugSpecific", &Specific}}) {
        // The names are registered in either case, so a server outside dev mode answers with a
        // refusal that gives the reason.
        if (enabled) {
            table[name] = {handler};
        } else {
            table[name] = {[](CallContext&, const Payload&) -> Answer {
                throw FunctionFailure(
                    error_type::kRefused,
                    "the developer functions are served only by a server started with --dev-mode");
            }};
        }
    }
    // The lambda captures by value because the table keeps it after this function has returned. An
    // empty moveClock, the default argument, is refused like a disabled server, since calling an
    // empty std::function would throw.
    table["Korvane-dev-MoveClock"] = {[enabled, moveClock](CallContext&, const Payload& payload) -> Answer {
        if (!enabled || !moveClock) {
            throw FunctionFailure(error_type::kRefused,
                                  "the server's clock is moved only by a server started with --dev-mode");
        }
        // Forward only, and at most a year a call: a day's data is keyed by the date it was made on.
        const int64_t seconds = payload.Whole("seconds", 0, 366LL * 24 * 60 * 60);
        return nlohmann::json{{"serverTimeMs", moveClock(seconds)}};
    }};
}

}  // namespace server
