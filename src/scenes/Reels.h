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
// - the jump back is seamless (by whole loops) while the restart row's bottom edge is between 225 units
//   below the payline and 75 above it: lower, the window would see past the strip's top; higher, past
//   its bottom. The physics step catches the row up to two frames' moves (2 × 79 units) after it
//   reached the line, so the line's top edge lies 65 units below the payline: caught at most 223
//   units below. A reel overshooting its deepest stop after a fast approach can take the row down to
//   the line; that jump is seamless too, and the settle snaps the strip back to the stop;
// - `startPos` is the first start offset, where the copy of the restart row is on the payline: the
//   strip lands there when the row is caught with its centre on the payline, and lower by however
//   much further the row had gone.
namespace reel {
inline constexpr float kWidth = static_cast<float>(cards::SlotSpinner::kRowPitch);
inline constexpr float kWindowHeight = static_cast<float>(cards::SlotSpinner::kRowPitch);
inline constexpr float kPaylineHeight = 20;
inline constexpr float kResetLineTop = -65;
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
