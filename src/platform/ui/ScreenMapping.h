#pragma once

#include "platform/engine/Math.h"

namespace platform::ui {

// Between screen pixels and canvas units. The canvas is laid out at a reference resolution and
// scaled to the screen, matching its width, its height or a blend of both (in log space, so that a
// screen twice as wide and half as tall as the reference scales by 1 at a match of 0.5). The
// screen's centre is the canvas's centre, the world origin; pixels count from the lower left corner,
// so a window whose rows run downwards flips y before handing positions over.
struct ScreenMapping {
    Vector2 referenceResolution{1080, 1920};
    Vector2 screenSize{1080, 1920};
    // 0 matches the width, 1 the height.
    float matchWidthOrHeight = 0;

    float scaleFactor() const;
    // The canvas size that fills this screen.
    Vector2 canvasSize() const;
    Vector2 ScreenToWorld(Vector2 screenPosition) const;
    Vector2 WorldToScreen(Vector2 worldPosition) const;
};

}  // namespace platform::ui
