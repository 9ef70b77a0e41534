#pragma once

#include <cstdint>

#include "platform/json/Record.h"

namespace cards {

// The outcome of one spin, decided by the backend. `winType` holds the number as received (see
// WinType); card play also sets `isClaimed` on the device when the spin's result is shown.
struct Spins {
    float amount = 0;
    bool isClaimed = false;
    int32_t winType = 0;

    TARROWIN_JSON_FIELDS(Spins, amount, isClaimed, winType)
    bool operator==(const Spins&) const = default;
};

}  // namespace cards
