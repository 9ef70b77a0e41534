#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/storage/Sql.h"

namespace server {

// A player row as the functions read it.
struct Player {
    int64_t id = 0;
    std::string userId;
    std::string dbid;
    bool guest = false;
    int64_t coins = 0;
    int64_t moneyCents = 0;
    int64_t spinsDone = 0;
    int64_t adsStarted = 0;
    int64_t adsWatched = 0;
    std::string currency;
    bool rated = false;
    std::string email;
    std::optional<int64_t> dealtPeriod;
    int64_t stateCreated = 0;
    std::optional<int64_t> refreshDay;
    int64_t refreshesRemaining = 0;
};

// The two balances a ledger row can change.
enum class Asset { Coins, Money };

// Players and their balances. Every balance change goes through Credit, which writes the ledger row
// in the same statement group (and so the same transaction) as the balance. A player read here is
// locked until the call's transaction ends, so that what the call writes follows from what it read.
class PlayerStore {
  public:
    explicit PlayerStore(Sql& sql) : sql_(sql) {}

    std::optional<Player> Find(std::string_view userId);
    // Only what a spin claim reads and pays into.
    struct Wallet {
        int64_t id = 0;
        int64_t spinsDone = 0;
        int64_t coins = 0;
        int64_t moneyCents = 0;

        // {"spinsDone", "coins", "money"}, as the claims answer.
        nlohmann::json ToJson() const;
    };
    // The new player; or the one of that id that another call made meanwhile.
    Player Create(std::string_view userId, bool guest, std::string_view idfa, int64_t nowMs);
    // Reads and locks the player's balances; none when there is no such player.
    std::optional<Wallet> LockWallet(std::string_view userId);

    // Adds `delta` (tokens, or hundredths of money) to the balance and writes the ledger row.
    void Credit(int64_t playerId, Asset asset, int64_t delta, std::string_view reason,
                std::string_view detail, int64_t nowMs);

    // Counts one more spin and pays its win (`coins` tokens, `cents` hundredths of money, either or
    // both 0), with a ledger row for each payment; answers the wallet after it. `before` is the
    // wallet as read in this transaction.
    Wallet RecordSpin(const Wallet& before, int64_t coins, int64_t cents, std::string_view reason,
                      std::string_view detail, int64_t nowMs);

    // {"spinsDone", "coins", "money"} of the player as stored now.
    nlohmann::json WalletAndTotalCardsPlayed(int64_t playerId);

    // The one-field changes of the player functions.
    void SetIdfa(int64_t playerId, std::string_view idfa);
    void SetCurrency(int64_t playerId, std::string_view currency);
    // `watched`: a finished ad (ads_watched), else a started one (ads_started); counted for the
    // player's lifetime and for the UTC day `day`.
    void CountAd(int64_t playerId, bool watched, int64_t day);
    // A player's ads of one UTC day, and the extra-card deals they paid for.
    struct AdDay {
        int64_t started = 0;
        int64_t watched = 0;
        int64_t extraDeals = 0;
    };
    AdDay AdsOn(int64_t playerId, int64_t day);
    void CountExtraDeal(int64_t playerId, int64_t day);
    void SetPushToken(int64_t playerId, std::string_view token);
    void SetEmail(int64_t playerId, std::string_view email);
    void SetLeaderboardInfo(int64_t playerId, std::string_view name, std::string_view profileUrl);
    // The guest's row becomes the Facebook player's: balances, cards and ledger hang on it.
    void MoveToFacebook(int64_t playerId, std::string_view facebookId);
    // The refresh period whose cards are dealt, and when its state was made.
    void MarkDealt(int64_t playerId, int64_t period, int64_t nowMs);
    // Starts the UTC day's count of extra-card refreshes.
    void StartRefreshDay(int64_t playerId, int64_t day, int64_t refreshes);
    void UseRefresh(int64_t playerId);
    // No cards dealt: the next state fetch deals anew.
    void ForgetDeal(int64_t playerId);
    void CountCardCompleted(int64_t playerId);
    // The counters achievements measure progress by.
    struct Counters {
        int64_t cardsCompleted = 0;
        int64_t tokensWon = 0;
        int64_t spinsDone = 0;
        int64_t adsWatched = 0;
    };
    Counters CountersOf(int64_t playerId);

    // Per player whose balances are not the sums of their ledger entries, a line ("id: coins 5 vs
    // ledger 3, money 0 vs ledger 0; "); empty when every balance matches.
    std::string LedgerMismatches();

  private:
    Sql& sql_;
};

// Money on the wire is a float of whole units; it is stored in hundredths.
double MoneyFromCents(int64_t cents);

}  // namespace server
