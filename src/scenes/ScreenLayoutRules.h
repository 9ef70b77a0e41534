#pragma once

#include "platform/ui/LayoutCheck.h"

namespace scenes {

// The layout rules every screen of the game is checked against: the general ones, and the reels'
// strips, which their windows are meant to cut.
platform::ui::LayoutRules ScreenLayoutRules();

}  // namespace scenes
