#pragma once

#include <string>

#include "cards/SlotController.h"
#include "cards/SlotSpinner.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/World.h"

namespace scenes {

// The geometry of one reel, in canvas units, measured from the reel's payline line (y = 0, the centre
// of its window). It is chosen to agree with the strip offsets of SlotSpinner:
// - the window shows one row, centred on the payline; a stopped row's centre lies 1 unit below it;
// - the reset line's top edge lies 140 units below the payline: low enough that the deepest overshoot
//   of a stop (139 units below the payline for the restart row of a three-symbol strip, less for
//   longer strips) never reaches it, so a reel that is stopping never jumps; high enough that while a
//   jump waits for the next physics step (at most one frame at the top speed of 79 units) the strip
//   still covers the window;
// - the jump goes back to the first start offset, where the copy of the restart row fills the window,
//   so every stop lies below the strip after a jump and the approach always heads down.
namespace reel {
inline constexpr float kWidth = static_cast<float>(cards::SlotSpinner::kRowPitch);
inline constexpr float kWindowHeight = static_cast<float>(cards::SlotSpinner::kRowPitch);
inline constexpr float kPaylineHeight = 20;
inline constexpr float kResetLineTop = -140;
// Tall enough that the restart row cannot pass it between two physics steps.
inline constexpr float kResetLineHeight = static_cast<float>(cards::SlotSpinner::kRowPitch);
inline constexpr int kStartPos = cards::SlotSpinner::StartOffset(1);
}  // namespace reel

// The parts of one built reel.
struct Reel {
    platform::GameObject* window = nullptr;
    cards::SlotSpinner* spinner = nullptr;
    cards::SlotController* payline = nullptr;
    platform::GameObject* resetLine = nullptr;
};

// Builds a reel under `parent` with its window centred at `position`: the strip (with its body and
// spinner), the payline, the reset line, and the reel's two row templates among the world's templates.
// The world needs its 2D physics for the reel to turn and be read.
Reel BuildReel(platform::World& world, platform::GameObject& parent, const std::string& name,
               platform::Vector2 position);

}  // namespace scenes
