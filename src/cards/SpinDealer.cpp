/*
 * Chooses the symbol indexes for a card's spins and refuses cards whose outcomes could not be
 * shown. Deal runs CheckDealable first and relies on its guarantees: a jackpot index exists, each
 * token outcome has a candidate, and there are enough symbols for LosingStops to finish. Both
 * CheckDealable and Deal match token amounts through TokenCandidates, so the check and the choice
 * cannot disagree.
 */
#include "cards/SpinDealer.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <fmt/format.h>

#include "cards/WinType.h"
#include "platform/text/NumberFormat.h"

namespace cards {

platform::Status SpinDealer::CheckDealable(const std::vector<RowInformation>& rows,
                                           const std::vector<Spins>& outcomes) {
    if (rows.size() < kMinimumSymbols) {
        return platform::Error{fmt::format("the card has {} symbols; dealing a losing spin needs at least {}",
                                           rows.size(), kMinimumSymbols)};
    }
    std::set<std::string> pictures;
    for (const RowInformation& row : rows) {
        if (row.rowImage.empty()) {
            return platform::Error{"a symbol of the card has no picture"};
        }
        if (!pictures.insert(row.rowImage).second) {
            return platform::Error{fmt::format(
                "the picture '{}' is on two symbols; the reels tell symbols apart by picture", row.rowImage)};
        }
    }
    // Demanded even when no outcome is a jackpot, because Deal reads the index before looking at
    // the outcomes.
    if (!JackpotIndex(rows)) {
        return platform::Error{"the card has no jackpot symbol"};
    }
    // Only token amounts can fail here; the other kinds of outcome need no symbol with a matching
    // amount.
    for (size_t spin = 0; spin < outcomes.size(); ++spin) {
        const Spins& outcome = outcomes[spin];
        if (outcome.winType == static_cast<int32_t>(WinType::tokens) &&
            TokenCandidates(rows, outcome.amount).empty()) {
            return platform::Error{
                fmt::format("spin {} wins {} tokens, an amount no symbol of the card shows", spin,
                            platform::text::FormatGeneral(outcome.amount))};
        }
    }
    return {};
}

platform::Result<std::vector<SpinSetUp>> SpinDealer::Deal(const std::vector<RowInformation>& rows,
                                                          std::vector<Spins>& outcomes,
                                                          platform::Random& random) {
    if (platform::Status dealable = CheckDealable(rows, outcomes); !dealable) {
        return dealable.error();
    }
    const auto symbolCount = static_cast<int32_t>(rows.size());
    const int32_t jackpot = *JackpotIndex(rows);
    std::vector<SpinSetUp> spins;
    spins.reserve(outcomes.size());
    for (Spins& outcome : outcomes) {
        // Points into the caller's vector, so `outcomes` must not grow, shrink or be destroyed
        // while the returned entries are in use.
        SpinSetUp spin{.info = &outcome};
        if (outcome.winType == static_cast<int32_t>(WinType::tokens)) {
            const std::vector<int32_t> candidates = TokenCandidates(rows, outcome.amount);
            const int32_t symbol = candidates[random.RangeInt(0, static_cast<int>(candidates.size()))];
            spin.endSprites = {symbol, symbol, symbol};
        } else if (outcome.winType == static_cast<int32_t>(WinType::jackpot)) {
            spin.endSprites = {jackpot, jackpot, jackpot};
        } else {
            spin.endSprites = LosingStops(symbolCount, random);
        }
        spins.push_back(spin);
    }
    return spins;
}

std::optional<int32_t> SpinDealer::JackpotIndex(const std::vector<RowInformation>& rows) {
    const auto found =
        std::find_if(rows.begin(), rows.end(), [](const RowInformation& row) { return row.prizeWinner; });
    if (found == rows.end()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(found - rows.begin());
}

std::vector<int32_t> SpinDealer::TokenCandidates(const std::vector<RowInformation>& rows, float amount) {
    // An outcome of 50.7 looks for 50, so symbols worth 50 and 50.9 both qualify. Below zero the
    // two roundings differ: -0.5 becomes -1 here but 0 on a symbol's side.
    const double wanted = std::floor(static_cast<double>(amount));
    std::vector<int32_t> candidates;
    for (size_t index = 0; index < rows.size(); ++index) {
        if (std::trunc(static_cast<double>(rows[index].amount)) == wanted) {
            candidates.push_back(static_cast<int32_t>(index));
        }
    }
    return candidates;
}

std::array<int32_t, 3> SpinDealer::LosingStops(int32_t symbolCount, platform::Random& random) {
    std::array<int32_t, 3> stops{};
    const int freeReel = random.RangeInt(0, 3);
    for (int reel = 0; reel < 3; ++reel) {
        if (reel == freeReel) {
            stops[reel] = random.RangeInt(0, symbolCount);
            continue;
        }
        // With at least four symbols at most three are excluded, so a draw always succeeds in time.
        int32_t draw = 0;
        // A reel's own place still holds 0 while it draws, so index 0 can appear only on the free
        // reel. With four symbols and reel 1 free, reel 0 draws from 1 to 3, say 2; reel 1 may
        // draw 2 as well; reel 2 then has to avoid 2 and 0, leaving 1 or 3.
        do {
            draw = random.RangeInt(0, symbolCount);
        } while (std::find(stops.begin(), stops.end(), draw) != stops.end());
        stops[reel] = draw;
    }
    return stops;
}

}  // namespace cards
