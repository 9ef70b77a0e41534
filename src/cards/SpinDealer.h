#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "cards/RowInformation.h"
#include "cards/SpinSetUp.h"
#include "cards/Spins.h"
#include "platform/core/Result.h"
#include "platform/random/Random.h"

namespace cards {

// Turns a card's outcomes into the symbols its three reels stop on:
//   - tokens (1): one symbol, picked at random among those whose amount cut to a whole number equals
//     the outcome's amount rounded down, on all three reels;
//   - jackpot (3): the first jackpot symbol on all three reels;
//   - anything else, money (2) included: a losing spin. One reel, picked at random, is free; every
//     other reel draws until it finds an index not yet in the stop list (whose empty places hold 0),
//     so the three never show the same symbol.
// A scheduled money win replaces an outcome only when its spin starts, so it is not dealt here.
class SpinDealer {
  public:
    // A losing spin needs an index apart from three others.
    static constexpr size_t kMinimumSymbols = 4;

    // Whether every outcome can be shown with these symbols: at least kMinimumSymbols symbols, each
    // with a picture of its own (the reels stop by picture name), a jackpot symbol, and a symbol for
    // every token amount. The message names the first problem.
    static platform::Status CheckDealable(const std::vector<RowInformation>& rows,
                                          const std::vector<Spins>& outcomes);

    // One entry per outcome, in order, pointing at the outcome. Refused when CheckDealable refuses.
    static platform::Result<std::vector<SpinSetUp>> Deal(const std::vector<RowInformation>& rows,
                                                         std::vector<Spins>& outcomes,
                                                         platform::Random& random);

    static std::optional<int32_t> JackpotIndex(const std::vector<RowInformation>& rows);
    // Indexes of the symbols a token win of `amount` may show.
    static std::vector<int32_t> TokenCandidates(const std::vector<RowInformation>& rows, float amount);

  private:
    // Needs at least kMinimumSymbols symbols, or a draw may never succeed.
    static std::array<int32_t, 3> LosingStops(int32_t symbolCount, platform::Random& random);
};

}  // namespace cards
