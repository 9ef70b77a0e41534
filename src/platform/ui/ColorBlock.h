#pragma once

#include "platform/engine/Math.h"

namespace platform::ui {

// The tints of a widget's states. A touch-screen widget is never hovered: after a tap it shows
// `selectedColor` until something else is selected, so `highlightedColor` is there for pointers that
// hover.
struct ColorBlock {
    Color normalColor = Color::FromBytes(255, 255, 255, 255);
    Color highlightedColor = Color::FromBytes(245, 245, 245, 255);
    Color pressedColor = Color::FromBytes(200, 200, 200, 255);
    Color selectedColor = Color::FromBytes(245, 245, 245, 255);
    Color disabledColor = Color::FromBytes(200, 200, 200, 128);
    float colorMultiplier = 1;
    // Seconds of real time.
    float fadeDuration = 0.1f;
};

}  // namespace platform::ui
