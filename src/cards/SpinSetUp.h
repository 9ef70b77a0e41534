#pragma once

#include <array>
#include <cstdint>

#include "cards/Spins.h"

namespace cards {

// How one spin of the open card is shown: the symbol each reel stops on, as an index into the card's
// symbol list in its final (shuffled) order.
struct SpinSetUp {
    std::array<int32_t, 3> endSprites{};
    // The outcome in the lobby's card state, so flags set during play are seen there too. The card
    // play screen keeps the card alive while it points into it.
    Spins* info = nullptr;
};

}  // namespace cards
