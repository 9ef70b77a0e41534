#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace platform::render {

// DejaVu Sans comes in four styles.
struct TextStyle {
    bool bold = false;
    bool italic = false;
    auto operator<=>(const TextStyle&) const = default;
};

// One stretch of a text in one style, ready to draw: sizes in pixels, colour final.
struct TextSpan {
    std::string text;
    TextStyle style;
    Color color = Color::White();
    // Pixels; the box's font size when empty.
    std::optional<float> size;
};

// A text laid out in a box of pixels.
struct TextBox {
    std::vector<TextSpan> spans;
    float fontSize = 14;
    Vector2 size;
    // Where the text sits in the box: 0 left or top, 0.5 centre, 1 right or bottom.
    float alignX = 0;
    float alignY = 0;
    // Lines break at spaces (and inside a word longer than the box) to stay within the width.
    bool wrap = true;
    // Lines below the box's bottom are left out.
    bool truncate = true;
    float lineSpacing = 1;
    // The largest font size from maxSize down to minSize at which the text fits the box.
    bool bestFit = false;
    float minSize = 10;
    float maxSize = 40;
    // A caret to place: bytes from the start of the spans' texts taken together. Spaces at the end of
    // the text are then laid out too, so that the caret moves when one is typed.
    std::optional<size_t> caret;
};

// Where a caret stands, from the box's top left corner in pixels: the left edge of the character
// after it, over the height of the line's font.
struct CaretPlace {
    int x = 0;
    int y = 0;
    int height = 0;
};

}  // namespace platform::render
