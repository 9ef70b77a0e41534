/*
 * Draws a player's outcomes before play: which cards, what their spins hold, and at which spin
 * numbers money is won. Nothing is stored here; the caller saves the results through CardStore.
 * The draws share one random source, so with a fixed seed a change in their number or order
 * changes what is dealt afterwards.
 */
#include "server/functions/CardDealer.h"

#include <algorithm>

namespace server {

// Finds the index of the first jackpot. The loop tests whether jackpotSpin is set, not its value,
// so a jackpot at spin 0 ends the search too. Without a jackpot it stays empty.
CardStore::NewCard CardDealer::Stored(const CardCatalog::Card& card, const std::vector<Spin>& spins) {
    CardStore::NewCard stored{card.machineName,    card.mainPrize, card.machineColourHex,
                              card.standColourHex, card.fileName,  std::nullopt};
    for (size_t i = 0; i < spins.size() && !stored.jackpotSpin; ++i) {
        if (spins[i].winType == win_type::kJackpot) {
            stored.jackpotSpin = static_cast<int64_t>(i);
        }
    }
    return stored;
}

// The pointers lead into the catalog, which must outlive them. Fewer than `count` come back when
// too few names are free.
std::vector<const CardCatalog::Card*> CardDealer::ChooseCards(const CardCatalog& catalog, size_t count,
                                                              const std::set<std::string>& taken) {
    std::vector<const CardCatalog::Card*> free;
    for (const auto& card : catalog.cards()) {
        if (!taken.contains(card.machineName)) {
            free.push_back(&card);
        }
    }
    // Partial Fisher-Yates: the first `count` entries are a uniform random choice in random order.
    const size_t chosen = std::min(count, free.size());
    // With 5 free cards and a count of 3, the draws come from positions 0 to 4, 1 to 4 and 2 to 4.
    // RangeInt's upper bound must be exclusive for these to be valid indices.
    for (size_t i = 0; i < chosen; ++i) {
        const auto j =
            static_cast<size_t>(random_.RangeInt(static_cast<int>(i), static_cast<int>(free.size())));
        std::swap(free[i], free[j]);
    }
    free.resize(chosen);
    return free;
}

std::vector<CardDealer::Spin> CardDealer::DealSpins(const CardCatalog::Card& card) {
    const int spinCount = settings_.spinsPerCard;
    std::vector<Spin> spins(static_cast<size_t>(spinCount));
    std::vector<int> order(static_cast<size_t>(spinCount));
    for (int i = 0; i < spinCount; ++i) {
        order[static_cast<size_t>(i)] = i;
    }
    // The same partial shuffle, on spin indices, keeps token wins on distinct spins. It needs
    // tokenWinsPerCard to be no larger than spinsPerCard.
    for (int i = 0; i < settings_.tokenWinsPerCard; ++i) {
        const int j = random_.RangeInt(i, spinCount);
        std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]);
        const int symbol = random_.RangeInt(0, static_cast<int>(card.tokenAmounts.size()));
        spins[static_cast<size_t>(order[static_cast<size_t>(i)])] = {
            win_type::kTokens, static_cast<double>(card.tokenAmounts[static_cast<size_t>(symbol)])};
    }
    // A chance of 1 or more takes no random number.
    const bool jackpot =
        settings_.jackpotChance >= 1.0 || static_cast<double>(random_.Value()) < settings_.jackpotChance;
    if (jackpot) {
        // Placed last, the jackpot may replace a token win: a card with 3 token wins then keeps 2.
        spins[static_cast<size_t>(random_.RangeInt(0, spinCount))] = {win_type::kJackpot,
                                                                      static_cast<double>(card.mainPrize)};
    }
    return spins;
}

std::vector<CardDealer::MoneyWin> CardDealer::ScheduleMoneyWins(int64_t first, int64_t end, size_t count,
                                                                const std::set<int64_t>& taken) {
    std::vector<int64_t> free;
    for (int64_t spin = first; spin < end; ++spin) {
        if (!taken.contains(spin)) {
            free.push_back(spin);
        }
    }
    std::vector<MoneyWin> wins;
    const size_t chosen = std::min(count, free.size());
    for (size_t i = 0; i < chosen; ++i) {
        const auto j =
            static_cast<size_t>(random_.RangeInt(static_cast<int>(i), static_cast<int>(free.size())));
        std::swap(free[i], free[j]);
        // The added 1 makes moneyWinMaxCents itself a possible amount, as the upper bound is
        // exclusive.
        wins.push_back(
            {free[i], random_.RangeInt(settings_.moneyWinMinCents, settings_.moneyWinMaxCents + 1)});
    }
    std::sort(wins.begin(), wins.end(),
              [](const MoneyWin& a, const MoneyWin& b) { return a.spinNumber < b.spinNumber; });
    return wins;
}

}  // namespace server
