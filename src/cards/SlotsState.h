#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "cards/Sequence.h"
#include "cards/Slot.h"
#include "platform/json/Record.h"

namespace cards {

// Today's cards. `machines` is absent (not merely empty) when the answer had no list, which is no valid
// card state.
struct SlotsState {
    int32_t refreshesRemaining = 0;
    int64_t creationTimestamp = 0;
    std::optional<std::vector<Slot>> machines;
    std::vector<Sequence> winSequence;

    TARROWIN_JSON_FIELDS(SlotsState, refreshesRemaining, creationTimestamp, machines, winSequence)
    bool operator==(const SlotsState&) const = default;
};

}  // namespace cards
