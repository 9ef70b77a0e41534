#pragma once

#include <cstdint>

namespace cards {

// What a reel symbol pays. Written as its number in content files.
enum class PrizeType : int32_t { money = 0, tokens = 1 };

}  // namespace cards
