#pragma once

#include <cstdint>

namespace wallet {

// Where the coins of a win fly to.
enum class MovementEnd : int32_t { money = 0, token = 1 };

}  // namespace wallet
