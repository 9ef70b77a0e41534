#pragma once

#include "platform/engine/Math.h"
#include "platform/ui/Graphic.h"

namespace platform::ui {

// A box with rounded corners in its rectangle: filled with its colour, with an optional border just
// inside its edge and an optional soft shadow outside it. Lengths are canvas units, so the box keeps
// its look at every screen size. A button's tint and a group's opacity apply to all three parts.
class RoundedRect : public Behaviour<RoundedRect, Graphic> {
  public:
    // Raised to none below zero and lowered to half the shorter side (a pill).
    float cornerRadius = 24;
    float borderWidth = 0;
    Color borderColor = Color::White();
    // Lighter at the top and darker at the bottom by this fraction of the colour, for a little depth.
    float sheen = 0;

    struct Shadow {
        // Canvas units, y up: a shadow below the box has a negative y.
        Vector2 offset{0, -8};
        // How far the shadow fades out past the box's edge; 0 for no shadow.
        float blur = 0;
        Color color = Color(0, 0, 0, 0.4f);
    };
    Shadow shadow;

    // The radius as drawn in a box of `size`.
    float RadiusFor(Vector2 size) const;
};

}  // namespace platform::ui
