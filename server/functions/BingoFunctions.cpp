/*
 * Runs a calendar of chest doors for each player: deals random prizes, opens doors against a free
 * turn or a watched ad, and credits what they hold. A request goes through Load, then an optional
 * door opening or notification, then Save and Answer, all on one Promotion in memory. Load must
 * come first, since it deals a missing calendar and replaces a finished one. A refusal is thrown
 * as FunctionFailure before the door is marked or anything is credited, and it skips Save.
 */
#include "server/functions/BingoFunctions.h"

#include <chrono>
#include <functional>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "server/functions/FunctionFailure.h"
#include "server/functions/Players.h"
#include "server/functions/RefreshSchedule.h"
#include "server/storage/BingoStore.h"

namespace server {
namespace {

constexpr const char* kPromo = "bingochests";
constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;

// One chest. The amount is in tokens or in cents depending on the type, and stays 0 for an item.
struct Door {
    std::string type;
    int64_t amount = 0;
    bool claimed = false;
};

// One round of the calendar. The totals count what this round's doors paid, and `opened` must stay
// equal to the number of claimed doors, because Complete compares it with the size of the list.
struct Cycle {
    int64_t startDay = 0;
    std::vector<Door> doors;
    int64_t items = 0;
    int64_t tokens = 0;
    int64_t moneyCents = 0;
    int64_t opened = 0;
    bool prizePaid = false;
    bool notified = false;

    // A cycle without doors is never complete, so a default Cycle, such as the previous one of a
    // new player, does not count as won.
    bool Complete() const { return !doors.empty() && opened == static_cast<int64_t>(doors.size()); }
};

// The keys here are the ones FromStored reads; a key renamed on one side only would come back as
// its default.
nlohmann::json ToStored(const Cycle& cycle) {
    nlohmann::json doors = nlohmann::json::array();
    for (const auto& door : cycle.doors) {
        doors.push_back({{"type", door.type}, {"amount", door.amount}, {"claimed", door.claimed}});
    }
    return {{"startDay", cycle.startDay},     {"doors", doors},
            {"items", cycle.items},           {"tokens", cycle.tokens},
            {"moneyCents", cycle.moneyCents}, {"opened", cycle.opened},
            {"prizePaid", cycle.prizePaid},   {"notified", cycle.notified}};
}

Cycle FromStored(const std::string& text) {
    Cycle cycle;
    // Parsing without exceptions: text that is not a JSON object gives the default cycle with no
    // doors. A missing member takes its default as well.
    const auto stored = nlohmann::json::parse(text, nullptr, false);
    if (!stored.is_object()) {
        return cycle;
    }
    cycle.startDay = stored.value("startDay", int64_t{0});
    for (const auto& door : stored.value("doors", nlohmann::json::array())) {
        cycle.doors.push_back({door.value("type", std::string()), door.value("amount", int64_t{0}),
                               door.value("claimed", false)});
    }
    cycle.items = stored.value("items", int64_t{0});
    cycle.tokens = stored.value("tokens", int64_t{0});
    cycle.moneyCents = stored.value("moneyCents", int64_t{0});
    cycle.opened = stored.value("opened", int64_t{0});
    cycle.prizePaid = stored.value("prizePaid", false);
    cycle.notified = stored.value("notified", false);
    return cycle;
}

// Draws all prizes when the cycle starts, so what a door holds is settled before the player picks
// it.
Cycle Deal(CallContext& call, int64_t startDay) {
    const auto& odds = call.settings.bingo;
    platform::Random& random = call.random.Get();
    Cycle cycle;
    cycle.startDay = startDay;
    for (int door = 0; door < odds.cycleDays; ++door) {
        // One draw is held against bands laid end to end. With chances of 0.2 for an item, 0.5 for
        // tokens and 0.1 for money, a draw of 0.6 falls below 0.7 and gives tokens, while 0.85 is
        // past every band and leaves the door without a prize.
        const double draw = random.Value();
        // Needs a list with at least one amount, as the drawn number is used as an index
        // unchecked.
        auto pick = [&](const std::vector<int64_t>& amounts) {
            return amounts[static_cast<size_t>(random.RangeInt(0, static_cast<int>(amounts.size())))];
        };
        if (draw < odds.itemChance) {
            cycle.doors.push_back({"item", 0, false});
        } else if (draw < odds.itemChance + odds.tokenChance) {
            cycle.doors.push_back({"token", pick(odds.tokenAmounts), false});
        } else if (draw < odds.itemChance + odds.tokenChance + odds.moneyChance) {
            cycle.doors.push_back({"money", pick(odds.moneyCents), false});
        } else {
            cycle.doors.push_back({"", 0, false});
        }
    }
    return cycle;
}

// "2024-3-7": the backend's date as the game reads it.
std::string DayText(int64_t day) {
    // Counts days from 1970-01-01, so day 19789 gives "2024-3-7", with no leading zeros.
    const std::chrono::sys_days date{std::chrono::days(day)};
    const std::chrono::year_month_day ymd(date);
    return fmt::format("{}-{}-{}", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                       static_cast<unsigned>(ymd.day()));
}

std::string TimeText(int64_t ms) {
    // Cut to whole seconds, as the format would otherwise print the fraction too: 1999 ms gives
    // "1970-01-01T00:00:01".
    const auto at = std::chrono::floor<std::chrono::seconds>(
        std::chrono::system_clock::time_point(std::chrono::milliseconds(ms)));
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}", at);
}

// The working copy of a player's row. `current` and `previous` are parsed from the texts inside
// `state`, and changes to them reach those texts only in Save.
struct Promotion {
    int64_t playerId = 0;
    BingoStore::State state;
    Cycle current;
    Cycle previous;
};

// A lastFreeAt of 0 means no free chest was taken yet, so one is due at once. With freeChestHours
// at 8, the next is due 28,800,000 ms after the last, that moment included.
bool FreeChestDue(const CallContext& call, const Promotion& promotion) {
    return promotion.state.lastFreeAt == 0 ||
           call.nowMs >= promotion.state.lastFreeAt + call.settings.bingo.freeChestHours * 60 * 60 * 1000;
}

// With `current` false the cycle is shown as history: the fields that offer a chest are false
// whatever the player's state.
nlohmann::json Calendar(const CallContext& call, const Promotion& promotion, const Cycle& cycle,
                        bool current) {
    const int64_t today = RefreshSchedule::UtcDay(call.nowMs);
    nlohmann::json days = nlohmann::json::array();
    for (const auto& door : cycle.doors) {
        // What an unopened door holds stays here.
        days.push_back({{"type", door.claimed ? door.type : ""},
                        {"amount", door.claimed ? door.amount : 0},
                        {"isClaimed", door.claimed},
                        {"hasEnteredRaffle", false}});
    }
    const bool unlimited = promotion.state.unlimited;
    // The first day counts: 7 doors from day 100 end on day 106. A cycle with no doors would end
    // the day before it starts, so the end date below is held at the start.
    const int64_t endDay = cycle.startDay + static_cast<int64_t>(cycle.doors.size()) - 1;
    return {
        {"currentItemCount", cycle.items},
        {"tokensEarned", cycle.tokens},
        {"hasBeenNotified", cycle.notified},
        {"moneyEarned", MoneyFromCents(cycle.moneyCents)},
        {"canOpenFreeChest", current && unlimited && FreeChestDue(call, promotion)},
        {"isPromoComplete", cycle.Complete()},
        {"promoCompleteReward", {{"money", 0.0}, {"tokens", call.settings.bingo.finalPrizeTokens}}},
        {"days", std::move(days)},
        {"currentDate", DayText(today)},
        {"doorsOpened", cycle.opened},
        {"cycleStartDate", DayText(cycle.startDay)},
        {"cycleEndDate", DayText(std::max(endDay, cycle.startDay))},
        {"canOpenChestsWithRV", current && unlimited},
        {"lastDateAndTimeClaimed",
         current && unlimited && promotion.state.lastFreeAt > 0 ? TimeText(promotion.state.lastFreeAt) : ""}};
}

nlohmann::json Answer(CallContext& call, const Player& player, const Promotion& promotion) {
    // Read after any door was opened, so the balances include what it just paid.
    const auto wallet = call.players.WalletAndTotalCardsPlayed(player.id);
    return {{"promoState",
             {{"gameName", "tarrowin"},
              {"UID", player.userId},
              {kPromo,
               {{"currentPromo", Calendar(call, promotion, promotion.current, true)},
                {"previousPromo", Calendar(call, promotion, promotion.previous, false)},
                {"isNewConfig", promotion.state.unlimited}}}}},
            {"wallet", {{"coins", wallet["coins"]}, {"money", wallet["money"]}}}};
}

// The player's promotion, dealt when there is none and moved on to a new cycle when the last is over.
Promotion Load(CallContext& call, const Player& player) {
    BingoStore store(call.sql);
    Promotion promotion;
    promotion.playerId = player.id;
    const int64_t today = RefreshSchedule::UtcDay(call.nowMs);
    if (auto stored = store.Find(player.id)) {
        promotion.state = *stored;
        promotion.current = FromStored(stored->current);
        promotion.previous = FromStored(stored->previous);
    } else {
        // The same players stay on the same calendar: the share is taken by the id's hash.
        const double share = static_cast<double>(std::hash<std::string>{}(player.dbid) % 10000) / 10000.0;
        // The share runs from 0.0 to 0.9999, so a setting of 0 picks nobody and 1 picks everybody.
        // It is worked out only when no row is found; afterwards the stored choice holds, even if
        // the setting changes.
        promotion.state.unlimited = share < call.settings.bingo.unlimitedShare;
        promotion.current = Deal(call, today);
    }
    const int64_t lastDay =
        promotion.current.startDay + static_cast<int64_t>(promotion.current.doors.size()) - 1;
    // An unlimited calendar ends when its last door is opened, a dated one when its last day has
    // passed, opened or not. The call that opens the last door still answers with the finished
    // cycle; the next one moves it to `previous`.
    const bool over = promotion.state.unlimited ? promotion.current.Complete() : today > lastDay;
    if (over) {
        promotion.previous = promotion.current;
        promotion.current = Deal(call, today);
    }
    return promotion;
}

// Puts both cycles back into the state as text before storing it; without this step the row would
// keep the cycles as they were loaded.
void Save(CallContext& call, Promotion& promotion) {
    promotion.state.current = ToStored(promotion.current).dump();
    promotion.state.previous = promotion.previous.doors.empty() ? "" : ToStored(promotion.previous).dump();
    BingoStore(call.sql).Save(promotion.playerId, promotion.state, call.nowMs);
}

[[noreturn]] void Refuse(const std::string& message) {
    throw FunctionFailure(error_type::kRefused, message);
}

// First checks that the door may be opened, then finds what pays for it, then marks and credits
// it. Keep every refusal ahead of the marking, so that a refused call pays nothing.
void OpenDoor(CallContext& call, const Player& player, Promotion& promotion, int64_t index) {
    auto& cycle = promotion.current;
    if (index < 1 || index > static_cast<int64_t>(cycle.doors.size())) {
        throw FunctionFailure(
            error_type::kNotFound,
            fmt::format("there is no door {}; the calendar has doors 1 to {}", index, cycle.doors.size()));
    }
    // Doors are numbered from 1 for the player and from 0 in the list.
    Door& door = cycle.doors[static_cast<size_t>(index - 1)];
    if (door.claimed) {
        Refuse(fmt::format("door {} is already open", index));
    }
    const int64_t today = RefreshSchedule::UtcDay(call.nowMs);
    bool free = false;
    if (promotion.state.unlimited) {
        free = FreeChestDue(call, promotion);
    } else {
        // Each door of a dated calendar has its own day. With a start on day 100 and today 104,
        // door 5 is free, door 3 was missed and costs an ad, and door 6 is refused.
        const int64_t doorDay = cycle.startDay + index - 1;
        if (doorDay > today) {
            Refuse(fmt::format("door {} opens on {}", index, DayText(doorDay)));
        }
        free = doorDay == today;
    }
    if (free) {
        if (promotion.state.unlimited) {
            // Starts the wait for the next free chest. Dated calendars go by the day alone and
            // leave this untouched.
            promotion.state.lastFreeAt = call.nowMs;
        }
    } else {
        // One watched ad pays one chest, as it pays one extra-cards deal.
        const auto ads = call.players.AdsOn(player.id, today);
        // With 3 ads watched and 2 already used, this door passes and uses the third; another is
        // then refused until a fourth ad is watched.
        if (ads.watched <= ads.extraDeals) {
            Refuse(fmt::format(
                "door {} opens after a watched ad: Korvane-incrementAdsWatched with type 'adsWatched' "
                "counts one, and today (UTC) {} ads were watched and {} already paid for a reward",
                index, ads.watched, ads.extraDeals));
        }
        call.players.CountExtraDeal(player.id, today);
    }
    door.claimed = true;
    ++cycle.opened;
    const std::string detail = fmt::format("bingo chest door {}", index);
    if (door.type == "item") {
        ++cycle.items;
    } else if (door.type == "token") {
        // The cycle's total is for display, the credit is what the player receives; both must grow
        // by the same amount.
        cycle.tokens += door.amount;
        call.players.Credit(player.id, Asset::Coins, door.amount, "bingo chest", detail, call.nowMs);
    } else if (door.type == "money") {
        cycle.moneyCents += door.amount;
        call.players.Credit(player.id, Asset::Money, door.amount, "bingo chest", detail, call.nowMs);
    }
    // Tested after the door is counted, so the last door triggers the prize in the same call. The
    // stored prizePaid keeps it to one payment per cycle. The prize goes to the wallet only and is
    // not part of the cycle's token total.
    if (cycle.Complete() && !cycle.prizePaid) {
        cycle.prizePaid = true;
        call.players.Credit(player.id, Asset::Coins, call.settings.bingo.finalPrizeTokens,
                            "bingo final prize", "bingo chest cycle complete", call.nowMs);
    }
}

nlohmann::json BingoChests(CallContext& call, const Payload& payload) {
    const auto promo = payload.Text("promo");
    if (promo != kPromo) {
        throw FunctionFailure(error_type::kNotFound,
                              fmt::format("no promotion '{}'; the one running is '{}'", promo, kPromo));
    }
    const Player player = RequirePlayer(call.players, payload.Text("UID"), "UID");
    Promotion promotion = Load(call, player);
    // A request with an index opens a door and its hasBeenNotified is then ignored. With neither
    // member the call only shows the calendar.
    if (payload.body().contains("index")) {
        OpenDoor(call, player, promotion, payload.Whole("index", INT32_MIN, INT32_MAX));
    } else if (payload.body().contains("hasBeenNotified")) {
        if (payload.Flag("hasBeenNotified")) {
            // The current cycle is marked only once complete, so a notice sent early cannot hide
            // the later completion. A false flag changes nothing.
            promotion.current.notified = promotion.current.Complete() || promotion.current.notified;
            promotion.previous.notified = true;
        }
    }
    // Saved even when nothing was opened, because Load may have just dealt a calendar; unsaved,
    // the next call would deal different doors.
    Save(call, promotion);
    return Answer(call, player, promotion);
}

nlohmann::json DeleteState(CallContext& call, const Payload& payload) {
    const Player player = RequirePlayer(call.players, payload.Text("UID"), "UID");
    // With the row gone, the next BingoChests call deals a fresh calendar and chooses its kind
    // again.
    BingoStore(call.sql).Delete(player.id);
    return nlohmann::json::object();
}

}  // namespace

// The names are the keys the handlers are stored under; an entry already under the same name is
// replaced.
void RegisterBingoFunctions(FunctionTable& table) {
    table["Korvane-live-BingoChests"] = {BingoChests};
    table["Korvane-live-BingoChestsDeleteState"] = {DeleteState};
}

}  // namespace server
