/*
 * Answers the two card calls: one fetches the player's state and deals cards when they are due,
 * the other pays for a played spin. Outcomes are fixed and stored at dealing, and a claim has to
 * match them, so the client's numbers are compared but never paid out directly. Two sequences run
 * side by side: a card's own spins, counted from 0 on that card, and money wins, tied to the
 * player's running count spinsDone across cards. Both handlers copy what they answer into a
 * builder, because that runs after the transaction.
 */
#include "server/functions/CardFunctions.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <fmt/format.h>

#include "server/functions/CardDealer.h"
#include "server/functions/FunctionFailure.h"
#include "server/functions/Players.h"
#include "server/storage/CardStore.h"

namespace server {
namespace {

// Amounts travel as floats written as text; half a hundredth tells a match from a different amount.
constexpr double kAmountTolerance = 0.005;

// The comparison is strict and works on the absolute difference: 1.25 matches 1.2501 but not 1.26.
bool SameAmount(double a, double b) {
    return std::fabs(a - b) < kAmountTolerance;
}

// For messages only: the format keeps six significant digits, so 1234567 would read 1.23457e+06.
// Do not compare or store its result.
std::string AmountText(double amount) {
    return fmt::format("{:g}", amount);
}

const char* WinTypeName(int64_t winType) {
    switch (winType) {
        case win_type::kNothing:
            return "nothing";
        case win_type::kTokens:
            return "tokens";
        case win_type::kMoney:
            return "money";
        case win_type::kJackpot:
            return "jackpot";
        default:
            return "unknown";
    }
}

// Schedules the money wins for `newCards` cards just dealt, among the spins still open.
void ScheduleMoneyWins(CallContext& call, CardStore& cards, CardDealer& dealer, const Player& player,
                       size_t newCards) {
    // Money wins are numbered by the player's total spins, not by card. With spinsDone at 120 and
    // 30 spins open, the range is 120 to 149; two new cards at 2 wins per card then ask for 4. The
    // new cards must already be stored, or their spins would be missing from the range.
    const int64_t first = player.spinsDone;
    const int64_t end = first + cards.OpenSpins(player.id);
    const auto count = static_cast<size_t>(call.settings.moneyWinsPerCard) * newCards;
    // Numbers that already carry a win are passed as taken, so cards added later do not put a
    // second win on the same spin.
    cards.Schedule(player.id,
                   dealer.ScheduleMoneyWins(first, end, count, cards.ScheduledSpinNumbers(player.id)));
}

// Replaces the player's cards with a new set. The old ones are cleared first, which is why no
// names are passed as taken. MarkDealt records the period, so that GetState does not deal again
// until the schedule moves to another one.
void DealNewSet(CallContext& call, CardStore& cards, const Player& player, int64_t period) {
    CardDealer dealer(call.settings, call.random.Get());
    cards.Clear(player.id);
    const auto chosen = dealer.ChooseCards(call.catalog, static_cast<size_t>(call.settings.cardsPerDeal), {});
    for (const auto* card : chosen) {
        const auto spins = dealer.DealSpins(*card);
        cards.Add(player.id, CardDealer::Stored(*card, spins), spins);
    }
    ScheduleMoneyWins(call, cards, dealer, player, chosen.size());
    call.players.MarkDealt(player.id, period, call.nowMs);
}

// Deals extra cards beside the current ones, taking names not in play first. Asked for 3 with one
// fresh name left and two complete cards, it deals the fresh one and replaces both complete ones.
// With less room it deals fewer, and it refuses only when there is none.
void AddExtraCards(CallContext& call, CardStore& cards, const Player& player) {
    CardDealer dealer(call.settings, call.random.Get());
    const auto current = cards.Cards(player.id);
    std::set<std::string> inPlay;
    for (const auto& card : current) {
        inPlay.insert(card.machineName);
    }
    const auto wanted = static_cast<size_t>(call.settings.extraCardsPerAd);
    auto chosen = dealer.ChooseCards(call.catalog, wanted, inPlay);
    // The client keeps one button per card name, so a name is never dealt twice in one state; when
    // the fresh names run out, completed cards make room for new deals of their names.
    for (const auto& card : current) {
        if (chosen.size() >= wanted) {
            break;
        }
        if (card.IsComplete()) {
            // A card whose name has left the catalog cannot be dealt again, so it stays where it
            // is. Removal and the new deal go together: when the refusal below is thrown, no card
            // has been removed here.
            if (const auto* definition = call.catalog.Find(card.machineName)) {
                cards.Remove(player.id, card.id);
                chosen.push_back(definition);
            }
        }
    }
    if (chosen.empty()) {
        throw FunctionFailure(
            error_type::kRefused,
            "every card is already in play and none is complete; play a card before asking for "
            "extra cards");
    }
    for (const auto* card : chosen) {
        const auto spins = dealer.DealSpins(*card);
        cards.Add(player.id, CardDealer::Stored(*card, spins), spins);
    }
    ScheduleMoneyWins(call, cards, dealer, player, chosen.size());
    // Reached only once cards were added, so a refused request costs no refresh.
    call.players.UseRefresh(player.id);
}

// Brings the player up to date, then reports. The order matters: the daily allowance is renewed
// before it is checked, and a due set is dealt before extra cards, so that those are added to the
// new set instead of being cleared with the old one.
Answer GetState(CallContext& call, const Payload& payload) {
    const auto userId = payload.Text("FBid");
    // Read only to refuse a wrong type; the player's kind was fixed by the init check.
    (void)payload.OptionalFlag("guest", false);
    const bool extraCards = payload.OptionalFlag("getExtraCards", false);
    Player player = RequirePlayer(call.players, userId);
    CardStore& cards = call.cards;

    const int64_t today = RefreshSchedule::UtcDay(call.nowMs);
    if (player.refreshDay != today) {
        call.players.StartRefreshDay(player.id, today, call.settings.extraCardRefreshesPerDay);
        // The local copy is updated along with the store, because the extra-cards check below
        // reads it.
        player.refreshesRemaining = call.settings.extraCardRefreshesPerDay;
    }
    const int64_t period = call.schedule.PeriodStart(call.nowMs);
    if (player.dealtPeriod != period) {
        // ClaimRewards looks up money wins at the current spinsDone, so entries for lower numbers
        // lie behind the player and are dropped before new ones are scheduled.
        cards.DropScheduledBefore(player.id, player.spinsDone);
        DealNewSet(call, cards, player, period);
    }
    if (extraCards) {
        if (player.refreshesRemaining <= 0) {
            throw FunctionFailure(
                error_type::kRefused,
                "no extra cards are left today (refreshesRemaining is 0); they come back at the "
                "next UTC day");
        }
        // Each extra-cards deal is paid for by an ad the player watched that day.
        const auto ads = call.players.AdsOn(player.id, today);
        // An ad pays for one deal: with 2 watched and 1 used the request passes, with 2 and 2 it
        // is refused.
        if (ads.watched <= ads.extraDeals) {
            throw FunctionFailure(
                error_type::kRefused,
                fmt::format(
                    "extra cards follow a watched ad: Korvane-incrementAdsWatched with type "
                    "'adsWatched' counts one, and today (UTC) {} ads were watched and {} already paid for a "
                    "reward",
                    ads.watched, ads.extraDeals));
        }
        AddExtraCards(call, cards, player);
        // Marks the ad as used; without this the same ad would pay for the next request too.
        call.players.CountExtraDeal(player.id, today);
    }

    // Read again because the steps above may have changed the stored row, while `player` still
    // holds mostly the old values.
    player = RequirePlayer(call.players, userId);
    auto machines = cards.Machines(player.id);
    auto sequence = cards.WinSequence(player.id);
    return Answer::Later(
        [player = std::move(player), machines = std::move(machines), sequence = std::move(sequence)] {
            return nlohmann::json{{"spinsDone", player.spinsDone},
                                  {"money", MoneyFromCents(player.moneyCents)},
                                  {"coins", player.coins},
                                  {"adsStarted", player.adsStarted},
                                  {"adsWatched", player.adsWatched},
                                  {"currency", player.currency},
                                  {"rated", player.rated},
                                  {"state",
                                   {{"refreshesRemaining", player.refreshesRemaining},
                                    {"creationTimestamp", player.stateCreated},
                                    {"machines", CardStore::ToJson(machines)},
                                    {"winSequence", CardStore::ToJson(sequence)}}}};
        });
}

// Checks a claim step by step, then writes: the player, card and spin must exist, the spin must be
// the card's next one, and type and amount must match what was stored. The writes start at
// MarkClaimed, and no refusal may be added after that point while the function is registered with
// refusesBeforeWriting.
Answer ClaimRewards(CallContext& call, const Payload& payload) {
    const auto userId = payload.Text("FBid");
    const auto machineName = payload.Text("machineName");
    const int64_t spinIndex = payload.Whole("machineSpinNumber", INT32_MIN, INT32_MAX);
    const int64_t winType = payload.Whole("winType", INT32_MIN, INT32_MAX);
    const double amount = payload.NumberText("amount");
    CardStore& cards = call.cards;
    // One lookup answers three questions: an empty result means no such player, a result without a
    // card means the name is not in play, and a card without a spin means the index is off the
    // card.
    const auto target = cards.FindForClaim(userId, machineName, spinIndex);
    if (!target) {
        throw NoSuchPlayer(userId);
    }
    const auto& player = target->wallet;
    const auto& card = target->card;
    if (!card) {
        std::string names;
        for (const auto& current : cards.Cards(player.id)) {
            names += (names.empty() ? "'" : ", '") + current.machineName + "'";
        }
        throw FunctionFailure(error_type::kNotFound,
                              fmt::format("no card '{}' in the player's current cards ({})", machineName,
                                          names.empty() ? "none; fetch the state first" : names));
    }
    if (!card->spin) {
        throw FunctionFailure(
            error_type::kNotFound,
            fmt::format("machineSpinNumber {} is outside the card '{}', which has {} spins (0 to {})",
                        spinIndex, machineName, card->spinCount, card->spinCount - 1));
    }
    const auto& spin = *card->spin;
    // This has to come before the jackpot and order checks. A repeated claim for the jackpot spin
    // itself would otherwise be refused because the card has ended.
    if (spin.claimed) {
        // A repeat (a retry whose first answer was lost) pays nothing again and answers the wallet as
        // it is now, so the client can drop the claim.
        return Answer::Later([player] { return player.ToJson(); });
    }
    // A card is played from its first spin to its last, or to its jackpot: a claim for any other
    // spin was never played that way.
    if (card->jackpotClaimed) {
        throw FunctionFailure(
            error_type::kRefused,
            fmt::format("the card '{}' ended with its jackpot{}; spin {} was never played", machineName,
                        card->jackpotSpin ? fmt::format(" at spin {}", *card->jackpotSpin) : std::string(),
                        spinIndex));
    }
    // `claimed` holds a character per spin, with '0' for an open one: "1100" gives 2. With no '0'
    // left, find returns npos and min turns it into the length, one past the last spin.
    const auto next = static_cast<int64_t>(std::min(card->claimed.find('0'), card->claimed.size()));
    if (spinIndex != next) {
        throw FunctionFailure(
            error_type::kRefused,
            fmt::format("spin {} of '{}' is claimed out of order: the card's next unclaimed spin is {}",
                        spinIndex, machineName, next));
    }

    int64_t coins = 0;
    int64_t cents = 0;
    const char* reason = "spin";
    // A money win depends on the player's total spin count, not on the card: spin 3 of a card may
    // be the player's 58th, looked up at spinsDone 57. What the card dealt for that spin is not
    // compared here.
    if (winType == win_type::kMoney) {
        const auto scheduled = cards.ScheduledMoneyCents(player.id, player.spinsDone);
        if (!scheduled) {
            throw FunctionFailure(
                error_type::kClaimMismatch,
                fmt::format("winType 2 (money) is not scheduled at spin count {}; spin {} of '{}' "
                            "was dealt winType {} ({}) with amount {}",
                            player.spinsDone, spinIndex, machineName, spin.winType, WinTypeName(spin.winType),
                            AmountText(spin.amount)));
        }
        if (!SameAmount(amount, MoneyFromCents(*scheduled))) {
            throw FunctionFailure(
                error_type::kClaimMismatch,
                fmt::format("amount {} does not match the money win of {} scheduled at spin count {}",
                            AmountText(amount), AmountText(MoneyFromCents(*scheduled)), player.spinsDone));
        }
        // Pays the scheduled cents, not the claimed amount, which may differ within the tolerance.
        cents = *scheduled;
        reason = "money win";
    } else {
        // Losing spins pass through here as well: type and amount must match, and coins and cents
        // stay 0.
        if (winType != spin.winType || !SameAmount(amount, spin.amount)) {
            throw FunctionFailure(
                error_type::kClaimMismatch,
                fmt::format("spin {} of '{}' was dealt winType {} ({}) with amount {}, not winType "
                            "{} with amount {}",
                            spinIndex, machineName, spin.winType, WinTypeName(spin.winType),
                            AmountText(spin.amount), winType, AmountText(amount)));
        }
        if (winType == win_type::kTokens) {
            coins = std::llround(spin.amount);
            reason = "token win";
        } else if (winType == win_type::kJackpot) {
            // mainPrize is in whole units of money, so a prize of 50 pays 5000 cents.
            cents = card->mainPrize * 100;
            reason = "jackpot";
        }
    }
    cards.MarkClaimed(*card, spinIndex, winType == win_type::kJackpot);
    // A card is finished by its jackpot or by its last spin, index 19 of 20. The single condition
    // counts it once even when the jackpot lies on the last spin, and the checks above let no
    // later claim get here.
    if (winType == win_type::kJackpot || spinIndex == card->spinCount - 1) {
        call.players.CountCardCompleted(player.id);
    }
    // Called for losing spins too. It must follow the money lookup, which needs the spin count
    // from before this spin.
    const auto after = call.players.RecordSpin(player, coins, cents, reason,
                                               fmt::format("{} spin {}", machineName, spinIndex), call.nowMs);
    return Answer::Later([after] { return after.ToJson(); });
}

}  // namespace

void RegisterCardFunctions(FunctionTable& table) {
    // Left without refusesBeforeWriting: a refusal of extra cards can come after the day's
    // allowance was renewed or a new set dealt, and those writes then have to be undone.
    table["korvane-dev-getState"] = {GetState};
    // Every refusal of a claim comes before its writes.
    table["Korvane-ClaimRewards"] = {ClaimRewards, /*refusesBeforeWriting=*/true};
}

}  // namespace server
