#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/SdlHandles.h"

namespace platform::render {

// One stretch of a text in one style, ready to draw: sizes in pixels, colour final.
struct TextSpan {
    std::string text;
    FontLibrary::Style style;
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

struct TextImage {
    SurfacePtr surface;
    // Of the surface's top left corner from the box's top left corner, in pixels.
    int x = 0;
    int y = 0;
    // Lines were left out, or a word broken, because the box is too small.
    bool cut = false;
    // When the box asked for one and its line is shown; also for an empty text.
    std::optional<CaretPlace> caret;
};

// Lays out and draws texts with SDL_ttf: word wrapping across style changes, alignment, truncation
// and best fit.
class TextRenderer {
  public:
    explicit TextRenderer(FontLibrary& fonts) : fonts_(&fonts) {}

    // No surface when there is nothing to show or the fonts are unavailable.
    TextImage Render(const TextBox& box);

  private:
    struct Placed {
        size_t span;
        std::string text;
        float x;
        // Of the first byte, in the spans' texts taken together.
        size_t start = 0;
    };
    struct Line {
        std::vector<Placed> pieces;
        // Where the line starts in the text: after a line break, or at its first piece.
        std::optional<size_t> begin;
        float width = 0;
        float height = 0;
        float ascent = 0;
    };
    struct Layout {
        std::vector<Line> lines;
        float width = 0;
        float height = 0;
        bool cut = false;
        bool brokeWord = false;
    };

    Layout Arrange(const TextBox& box, float fontSize);
    std::optional<CaretPlace> PlaceCaret(const TextBox& box, const Layout& layout, float fontSize);
    TTF_Font* FontFor(const TextBox& box, const TextSpan& span, float fontSize);
    float Measure(TTF_Font* font, const std::string& text);

    FontLibrary* fonts_;
};

}  // namespace platform::render
