#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

namespace server {

// The settings file: the game settings record the settings function answers (currencies, refresh
// times, ad schedule, analytics, stats, thresholds and the card numbers), plus one member "server"
// with what only the server reads (dealing odds, countries, the settings function's name). Every
// field missing from the file takes its default, for the client's answer as much as for the server,
// so that both sides always read the same numbers.
class ServerSettings {
  public:
    // The complete defaults, as written to a new file.
    static nlohmann::json Defaults();

    // Reads the file, writing it with the defaults first when it does not exist.
    static platform::Result<ServerSettings> LoadOrCreate(const std::filesystem::path& file);
    // Checks a settings object (defaults fill what it lacks).
    static platform::Result<ServerSettings> FromJson(const nlohmann::json& file);

    // The answer of the settings function.
    const nlohmann::json& clientSettings() const { return client_; }

    std::string settingsFunction;
    // "country" of the init check; empty makes the client ask the geolocation endpoint.
    std::string initCheckCountry;
    // The geolocation endpoint's answer.
    std::string geoCountry;

    int spinsPerCard = 0;
    int cardsPerDeal = 0;
    int extraCardsPerAd = 0;
    int extraCardRefreshesPerDay = 0;
    // Spins of a card dealt as token wins; the rest lose (bar a rare jackpot).
    int tokenWinsPerCard = 0;
    // Chance that a card carries a jackpot on one of its spins (at most one per card).
    double jackpotChance = 0;
    // Money wins the win sequence schedules for every card dealt.
    int moneyWinsPerCard = 0;
    int moneyWinMinCents = 0;
    int moneyWinMaxCents = 0;
    // Analytics events stored for one player id in one UTC day; the calls past it are refused.
    int eventsPerPlayerPerDay = 0;
    // Function calls a second, and the burst over that, for one caller and for one client address.
    struct CallRate {
        double perSecond = 0;
        double burst = 0;
    };
    CallRate playerCalls;
    CallRate addressCalls;

    // Refresh times as minutes after midnight UTC, in the file's order.
    std::vector<int> refreshMinutes;
    std::vector<std::string> currencyNames;

    // Cash-out thresholds: money for a payout by PayPal, tokens for a voucher.
    int64_t minimumCashoutCents = 0;
    int64_t coinsPerVoucher = 0;
    struct GiftCard {
        std::string cardName;
        int64_t coinCost = 0;
    };
    std::vector<GiftCard> giftCards;

    // Referral codes: what a redemption pays each side, and whether guests' codes count.
    int64_t referralRewardTokens = 0;
    bool guestCodesRedeemable = false;
    // The achievements as the settings list them (checked for a key and a condition).
    std::vector<nlohmann::json> achievements;
    struct LinkTask {
        std::string name;
        int64_t rewardTokens = 0;
    };
    std::vector<LinkTask> linkTasks;

    // The bingo chest promotion: doors per cycle, the share of players on the unlimited calendar,
    // what a door holds (chances of an item, tokens and money; the rest hold nothing, and amounts
    // are drawn from the lists), the final prize and the free chest's wait.
    struct BingoChests {
        int cycleDays = 9;
        double unlimitedShare = 0;
        double itemChance = 0.4;
        double tokenChance = 0.3;
        double moneyChance = 0.1;
        std::vector<int64_t> tokenAmounts{100, 250, 500};
        std::vector<int64_t> moneyCents{5, 10, 25};
        int64_t finalPrizeTokens = 5000;
        int64_t freeChestHours = 22;
    };
    BingoChests bingo;

  private:
    nlohmann::json client_;
};

}  // namespace server
