#pragma once

namespace promotions {

// What a door offers: closed for good, open for free today, open after a video, already opened.
enum class ChestButtonState { Locked = 0, CurrentDay = 1, PreviousDay = 2, Unlocked = 3 };

}  // namespace promotions
