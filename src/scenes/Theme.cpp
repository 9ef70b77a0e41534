#include "scenes/Theme.h"

namespace scenes::theme {

Color Lighter(Color colour, float amount) {
    return Color::Lerp(colour, Color(1, 1, 1, colour.a), amount);
}

Color Darker(Color colour, float amount) {
    return Color::Lerp(colour, Color(0, 0, 0, colour.a), amount);
}

CardPalette CardPalette::From(Color base) {
    base.a = 1;
    CardPalette palette;
    palette.base = base;
    palette.light = Lighter(base, 0.45f);
    palette.dark = Darker(base, 0.45f);
    palette.deep = Darker(base, 0.7f);
    // A pale shade rather than white, so the frame belongs to the card.
    palette.frame = Lighter(base, 0.7f);
    palette.ribbon = Darker(base, 0.3f);
    palette.ribbonText = Color(1, 1, 1, 1);
    palette.reelWindow = Darker(base, 0.2f);
    palette.reelCell = Lighter(base, 0.88f);
    return palette;
}

}  // namespace scenes::theme
