#pragma once

#include <cstdint>

#include "platform/json/Record.h"

namespace cards {

// A scheduled money win: the spin played when the player's total spin count is `spinNumber` wins
// `amount` of money.
struct Sequence {
    float amount = 0;
    int32_t spinNumber = 0;

    TARROWIN_JSON_FIELDS(Sequence, amount, spinNumber)
    bool operator==(const Sequence&) const = default;
};

}  // namespace cards
