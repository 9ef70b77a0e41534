#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/TextBox.h"
#include "platform/render/backend/FontLibrary.h"
#include "platform/render/backend/SdlHandles.h"

namespace platform::render {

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
