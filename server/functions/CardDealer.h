#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/random/Random.h"
#include "server/ServerSettings.h"
#include "server/functions/CardCatalog.h"
#include "server/storage/CardStore.h"

namespace server {

// Win types as they travel in outcomes and claims.
namespace win_type {
inline constexpr int kNothing = 0;
inline constexpr int kTokens = 1;
inline constexpr int kMoney = 2;
inline constexpr int kJackpot = 3;
}  // namespace win_type

// Decides outcomes ahead of play: which cards a player gets, each spin's result, and the money wins
// of the win sequence. Only outcomes the card's own symbols can show are dealt: token wins carry the
// amount of one of the card's token symbols, a jackpot the card's main prize.
class CardDealer {
  public:
    using Spin = CardStore::DealtSpin;
    using MoneyWin = CardStore::MoneyWin;

    // The card as the store keeps it, with its spins' jackpot.
    static CardStore::NewCard Stored(const CardCatalog::Card& card, const std::vector<Spin>& spins);

    CardDealer(const ServerSettings& settings, platform::Random& random)
        : settings_(settings), random_(random) {}

    // Up to `count` cards of the catalog whose names are not in `taken`, in random order.
    std::vector<const CardCatalog::Card*> ChooseCards(const CardCatalog& catalog, size_t count,
                                                      const std::set<std::string>& taken);

    // The card's spins: mostly losing, the settings' number of token wins, and with the jackpot
    // chance one jackpot.
    std::vector<Spin> DealSpins(const CardCatalog::Card& card);

    // `count` money wins at distinct spin numbers in [first, end) that are not in `taken`; fewer
    // when the range has no more room.
    std::vector<MoneyWin> ScheduleMoneyWins(int64_t first, int64_t end, size_t count,
                                            const std::set<int64_t>& taken);

  private:
    const ServerSettings& settings_;
    platform::Random& random_;
};

}  // namespace server
