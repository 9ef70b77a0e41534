#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/storage/PlayerStore.h"
#include "server/storage/Sql.h"

namespace server {

// The player's current cards, their dealt spins and the win sequence, as stored.
class CardStore {
  public:
    // A card as dealt: its look and its spins.
    struct NewCard {
        std::string machineName;
        int64_t mainPrize = 0;
        std::string machineColourHex;
        std::string standColourHex;
        std::string fileName;
        // The dealt jackpot's spin, if the card has one.
        std::optional<int64_t> jackpotSpin;
    };
    struct DealtSpin {
        int winType = 0;
        double amount = 0;
    };
    // A money win of the win sequence: paid at this spin count.
    struct MoneyWin {
        int64_t spinNumber = 0;
        int64_t cents = 0;
    };

    struct Card {
        int64_t id = 0;
        int64_t position = 0;
        std::string machineName;
        int64_t mainPrize = 0;
        bool jackpotClaimed = false;
        int64_t spinCount = 0;
        int64_t claimedCount = 0;
        // The dealt jackpot's spin, if the card has one.
        std::optional<int64_t> jackpotSpin;

        bool IsComplete() const { return jackpotClaimed || claimedCount == spinCount; }
    };
    struct StoredSpin {
        int winType = 0;
        double amount = 0;
        bool claimed = false;
    };

    // A claim's card and spin.
    struct ClaimCard {
        int64_t cardId = 0;
        int64_t mainPrize = 0;
        bool jackpotClaimed = false;
        int64_t spinCount = 0;
        std::optional<int64_t> jackpotSpin;
        // One character per spin, '1' once claimed.
        std::string claimed;
        // None when the index is outside the card.
        std::optional<StoredSpin> spin;
    };
    // A claim's player, card and spin, read in one statement: the database thread runs a claim
    // per call, so each statement it saves counts.
    struct ClaimTarget {
        PlayerStore::Wallet wallet;
        // None when the player has no card of that name.
        std::optional<ClaimCard> card;
    };

    explicit CardStore(Sql& sql) : sql_(sql) {}

    // Forgets every card and scheduled money win of the player.
    void Clear(int64_t playerId);
    void Add(int64_t playerId, const NewCard& card, const std::vector<DealtSpin>& spins);
    void Remove(int64_t playerId, int64_t cardId);

    std::vector<Card> Cards(int64_t playerId);
    std::optional<Card> Find(int64_t playerId, std::string_view machineName);
    // None when there is no such player.
    std::optional<ClaimTarget> FindForClaim(std::string_view userId, std::string_view machineName,
                                            int64_t spinIndex);
    // Marks the spin claimed in the card's `claimed` as read, and the card's jackpot too when
    // `jackpot`.
    void MarkClaimed(const ClaimCard& card, int64_t index, bool jackpot);

    std::optional<int64_t> ScheduledMoneyCents(int64_t playerId, int64_t spinNumber);
    // The developer functions' changes to what was dealt: one spin's result (a jackpot also becomes
    // the card's jackpot spin), and every card made complete.
    void SetSpin(int64_t playerId, int64_t cardId, int64_t index, int winType, double amount);
    void CompleteAll(int64_t playerId);
    std::set<int64_t> ScheduledSpinNumbers(int64_t playerId);
    void Schedule(int64_t playerId, const std::vector<MoneyWin>& wins);
    // Drops money wins whose spin count has passed.
    void DropScheduledBefore(int64_t playerId, int64_t spinNumber);
    void DropScheduledAt(int64_t playerId, int64_t spinNumber);

    // Spins not yet claimed on cards that can still be played.
    int64_t OpenSpins(int64_t playerId);

    // A card as the player's state shows it.
    struct Machine {
        struct Outcome {
            int64_t winType = 0;
            double amount = 0;
            bool claimed = false;
        };
        std::string machineName;
        bool complete = false;
        int64_t spinsDone = 0;
        int64_t mainPrize = 0;
        std::vector<Outcome> outcomes;
        std::string machineColourHex;
        std::string standColourHex;
        std::string fileName;
    };
    struct ScheduledWin {
        int64_t spinNumber = 0;
        int64_t cents = 0;
    };

    // The rows of "machines" and "winSequence" of the player's state, read here and written as JSON
    // by the functions below (which need no database).
    std::vector<Machine> Machines(int64_t playerId);
    std::vector<ScheduledWin> WinSequence(int64_t playerId);
    static nlohmann::json ToJson(const std::vector<Machine>& machines);
    static nlohmann::json ToJson(const std::vector<ScheduledWin>& sequence);

  private:
    Sql& sql_;
};

}  // namespace server
