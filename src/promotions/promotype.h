#pragma once

namespace promotions {

// Which promotion a launch button or reward pop-up serves.
enum class promotype { bingoChests = 0 };

}  // namespace promotions
