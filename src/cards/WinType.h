#pragma once

#include <cstdint>

namespace cards {

// The kinds of spin result the backend deals and the spin claim reports back. Outcomes carry the
// number as it arrived (`Spins::winType`), because values outside this list can arrive and are dealt
// as a losing spin.
enum class WinType : int32_t { nothing = 0, tokens = 1, money = 2, jackpot = 3 };

}  // namespace cards
