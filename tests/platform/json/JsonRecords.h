/*
 * Plain aggregates nest from single leaves up to a whole settings or user record, and the macro
 * list in each of them names the members that take part in JSON. The order of that list is the
 * order in which the writers put the keys, and a second list adds values computed by methods. The
 * equality operators let a test compare a whole record at once instead of member by member.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/Json.h"

// Small records shaped like the game's payloads and answers, for the reader and writer tests.
namespace platform::json_test {

enum class PrizeType { money = 0, tokens = 1 };

// One member of every leaf kind.
struct Scalars {
    bool flag = false;
    int32_t count = 0;
    int64_t timestamp = 0;
    uint8_t level = 0;
    float ratio = 0;
    double precise = 0;
    std::string text;
    PrizeType prize = PrizeType::money;
    TARROWIN_JSON_FIELDS(Scalars, flag, count, timestamp, level, ratio, precise, text, prize)
    bool operator==(const Scalars&) const = default;
};

struct Spins {
    float amount = 0;
    bool isClaimed = false;
    int32_t winType = 0;
    TARROWIN_JSON_FIELDS(Spins, amount, isClaimed, winType)
    bool operator==(const Spins&) const = default;
};

struct Slot {
    std::string machineName;
    bool isComplete = false;
    std::vector<Spins> outcomes;
    std::string fileName;

    // Computed from fileName at each call, so it holds no state: "gold" gives "crd_gold". It is
    // listed as a property, not a field, and so shows up only in the general written form.
    std::string slotMainPath() const { return "crd_" + fileName; }
    std::string slotLogoImage() const { return "logo_" + fileName; }

    TARROWIN_JSON_FIELDS(Slot, machineName, isComplete, outcomes, fileName)
    TARROWIN_JSON_PROPERTIES(Slot, slotMainPath, slotLogoImage)
    bool operator==(const Slot&) const = default;
};

struct SlotsState {
    int32_t refreshesRemaining = 0;
    // Unset differs from set but empty, also under ==. The general writer turns an unset list into
    // null, while the compact one writes [].
    std::optional<std::vector<Slot>> machines;
    TARROWIN_JSON_FIELDS(SlotsState, refreshesRemaining, machines)
    bool operator==(const SlotsState&) const = default;
};

struct User {
    int32_t coins = 0;
    float money = 0;
    std::optional<std::string> currency;
    std::optional<SlotsState> state;
    TARROWIN_JSON_FIELDS(User, coins, money, currency, state)
    bool operator==(const User&) const = default;
};

struct Increment {
    std::string propertyToIncrement;
    std::string incrementBy;
    TARROWIN_JSON_FIELDS(Increment, propertyToIncrement, incrementBy)
    bool operator==(const Increment&) const = default;
};

struct Currency {
    std::string name = "USD";
    std::string symbol = "$";
    TARROWIN_JSON_FIELDS(Currency, name, symbol)
    bool operator==(const Currency&) const = default;
};

// Lists of leaves, a map, a shared record and member defaults that are not the type's zero.
struct Settings {
    int32_t coinsPerVoucher = 500;
    std::vector<std::string> refreshTimes;
    std::vector<float> thresholds;
    std::map<std::string, std::vector<Increment>> trackedStats;
    Currency currency;
    std::shared_ptr<Currency> fallbackCurrency;
    TARROWIN_JSON_FIELDS(Settings, coinsPerVoucher, refreshTimes, thresholds, trackedStats, currency,
                         fallbackCurrency)

    bool operator==(const Settings& other) const {
        // A defaulted comparison would compare the two shared pointers by address, so records with
        // equal but separately allocated currencies would differ. Here two nulls match, a null and
        // a non-null do not, and two non-null pointers are compared by the currency they point to.
        const bool sameFallback =
            fallbackCurrency == nullptr
                ? other.fallbackCurrency == nullptr
                : other.fallbackCurrency != nullptr && *fallbackCurrency == *other.fallbackCurrency;
        return coinsPerVoucher == other.coinsPerVoucher && refreshTimes == other.refreshTimes &&
               thresholds == other.thresholds && trackedStats == other.trackedStats &&
               currency == other.currency && sameFallback;
    }
};

struct Empty {
    TARROWIN_JSON_FIELDS(Empty)
};

}  // namespace platform::json_test
