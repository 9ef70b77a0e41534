#pragma once

namespace promotions {

// What an opened door held.
enum class ChestReward { nothing = 0, winningicon = 1, tokens = 2, money = 3 };

}  // namespace promotions
