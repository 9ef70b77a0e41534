/*
 * Turns a box of styled text spans into one transparent picture, its offset within the box and, if
 * asked for, the caret's place. Render settles the font size, by bisection over trial layouts for
 * best fit, and then has Arrange build the final layout, which both PlaceCaret and the drawing
 * loop read. Arrange tokenizes the text, fills lines greedily and drops lines that are too low for
 * the box. Byte offsets into the spans' joined texts travel from tokens through fragments to
 * placed pieces; they are what links a caret position to a pixel.
 */
#include "platform/render/backend/TextRenderer.h"

#include <algorithm>
#include <cmath>

namespace platform::render {

namespace {

enum class TokenKind { Word, Space, Newline };

// A run of bytes from a single span that also lie next to each other in the source text.
struct Fragment {
    size_t span;
    std::string text;
    // Of the first byte, in the spans' texts taken together.
    size_t start = 0;
};

struct Token {
    TokenKind kind;
    size_t start = 0;
    // A word may change style in its middle ("<b>Wo</b>rd"); it is still one word for breaking.
    std::vector<Fragment> fragments;
};

// Splits the joined texts into words, runs of blanks and single line breaks. "a b\n" gives a word
// at 0, a space at 1, a word at 2 and a newline at 3. Bytes of multi-byte UTF-8 characters match
// none of the separators and so stay within their word.
std::vector<Token> Tokenize(const std::vector<TextSpan>& spans) {
    std::vector<Token> tokens;
    auto append = [&](TokenKind kind, size_t span, char c, size_t offset) {
        // Line breaks are never merged, so two in a row leave an empty line between them.
        if (kind == TokenKind::Newline) {
            tokens.push_back({kind, offset, {}});
            return;
        }
        // Only the kind decides whether a token goes on; a change of span merely adds a fragment
        // to it.
        if (tokens.empty() || tokens.back().kind != kind) {
            tokens.push_back({kind, offset, {}});
        }
        auto& fragments = tokens.back().fragments;
        // A dropped character between two starts a new fragment, so each one maps back to the text.
        if (fragments.empty() || fragments.back().span != span ||
            fragments.back().start + fragments.back().text.size() != offset) {
            fragments.push_back({span, {}, offset});
        }
        fragments.back().text.push_back(c);
    };
    size_t offset = 0;
    for (size_t span = 0; span < spans.size(); ++span) {
        for (char c : spans[span].text) {
            if (c == '\n') {
                append(TokenKind::Newline, span, c, offset);
            } else if (c == ' ' || c == '\t') {
                // A tab is stored as one space. Both take one byte, so the offsets still fit the
                // source.
                append(TokenKind::Space, span, ' ', offset);
            } else if (c != '\r') {
                append(TokenKind::Word, span, c, offset);
            }
            // Counted for a dropped '\r' too. In "a\rb" the b has offset 2, which does not follow
            // on from the end of "a" at 1, so it gets its own fragment.
            ++offset;
        }
    }
    return tokens;
}

// Byte lengths of the UTF-8 characters of a text, so that a long word breaks between characters.
std::vector<size_t> CharacterEnds(const std::string& text) {
    // The values are end offsets counted from the start of the text, in rising order: "aé" takes
    // three bytes and gives 1 and 3. The last one is the text's size, so the list is never empty.
    std::vector<size_t> ends;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool continuation = (byte & 0xC0) == 0x80;
        if (!continuation && i > 0) {
            ends.push_back(i);
        }
    }
    ends.push_back(text.size());
    return ends;
}

// Straight-alpha "over" of a glyph image onto the block. SDL's own blending would darken glyph edges
// on the transparent block, and copying would erase a neighbour's overhanging italic stroke.
void CompositeOver(SDL_Surface& source, SDL_Surface& target, int left, int top) {
    SurfacePtr converted;
    SDL_Surface* glyphs = &source;
    // The mixing below reads whole 32-bit pixels with alpha in the top byte, so other formats are
    // converted first. If that fails, the piece is left undrawn.
    if (source.format->format != SDL_PIXELFORMAT_ARGB8888) {
        converted.reset(SDL_ConvertSurfaceFormat(&source, SDL_PIXELFORMAT_ARGB8888, 0));
        if (!converted) {
            return;
        }
        glyphs = converted.get();
    }
    for (int row = 0; row < glyphs->h; ++row) {
        const int y = top + row;
        // Glyph images may reach past the block on any side; what lies outside is skipped, not
        // written.
        if (y < 0 || y >= target.h) {
            continue;
        }
        // The pitch counts bytes and may exceed the width times four, so the row is found in bytes
        // before the cast to pixels.
        const auto* from = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(glyphs->pixels) +
                                                             static_cast<ptrdiff_t>(row) * glyphs->pitch);
        auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target.pixels) +
                                               static_cast<ptrdiff_t>(y) * target.pitch);
        for (int column = 0; column < glyphs->w; ++column) {
            const int x = left + column;
            if (x < 0 || x >= target.w) {
                continue;
            }
            const uint32_t s = from[column];
            const float sa = static_cast<float>(s >> 24) / 255.f;
            // Skipping fully clear pixels saves work and also keeps oa above zero for the division
            // below.
            if (sa <= 0) {
                continue;
            }
            const uint32_t d = to[x];
            const float da = static_cast<float>(d >> 24) / 255.f;
            // On an empty target da is 0, so oa equals sa and each channel comes out as sc * sa /
            // sa = sc: a half-covered edge keeps its full colour and only its alpha is lower.
            const float oa = sa + da * (1 - sa);
            auto channel = [&](int shift) {
                const float sc = static_cast<float>((s >> shift) & 0xFF);
                const float dc = static_cast<float>((d >> shift) & 0xFF);
                return static_cast<uint32_t>(std::lround((sc * sa + dc * da * (1 - sa)) / oa)) & 0xFF;
            };
            to[x] = (static_cast<uint32_t>(std::lround(oa * 255)) << 24) | (channel(16) << 16) |
                    (channel(8) << 8) | channel(0);
        }
    }
}

}  // namespace

// A span's own size wins over the size of the box, so best fit does not scale such spans. Sizes
// are rounded to whole numbers and kept at 1 or more: 14.5 becomes 15, 0.3 becomes 1. Callers
// check the result for null.
TTF_Font* TextRenderer::FontFor(const TextBox& box, const TextSpan& span, float fontSize) {
    float size = span.size ? *span.size : fontSize;
    (void)box;
    return fonts_->Get(span.style, static_cast<int>(std::lround(std::max(size, 1.f))));
}

// Gives 0 for a missing font, an empty text or a failed measurement, so such a piece takes no room
// on its line.
float TextRenderer::Measure(TTF_Font* font, const std::string& text) {
    int width = 0;
    int height = 0;
    if (!font || text.empty() || TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0) {
        return 0;
    }
    return static_cast<float>(width);
}

// Fills each line with as many words as fit and afterwards drops lines from the bottom. Blanks are
// held back until the next word shows whether they stand within a line or at a wrap. Without a
// base font the layout comes back empty.
TextRenderer::Layout TextRenderer::Arrange(const TextBox& box, float fontSize) {
    Layout layout;
    TextSpan plain;
    TTF_Font* baseFont = FontFor(box, plain, fontSize);
    if (!baseFont) {
        return layout;
    }
    // Measured widths are whole pixels while the box may have a fraction: the extra half lets a
    // text of 100 fit a box of 99.6.
    const float limit = box.size.x + 0.5f;
    Line line;
    // Set from the start, so that a caret in an empty text finds a line even though no piece is
    // placed.
    line.begin = 0;
    // While a blank waits here, its x holds its width; placeSpaces passes it on as such and place
    // works out the real position.
    std::vector<Placed> pendingSpaces;
    float pendingWidth = 0;

    // A line takes the largest ascent and height among its fonts, so pieces of different sizes can
    // share one baseline.
    auto grow = [&](TTF_Font* font) {
        line.ascent = std::max(line.ascent, static_cast<float>(TTF_FontAscent(font)));
        line.height = std::max(line.height, static_cast<float>(TTF_FontLineSkip(font)) * box.lineSpacing);
    };
    auto finishLine = [&] {
        // A line without pieces still takes up the height of the base font.
        if (line.height == 0) {
            grow(baseFont);
        }
        layout.width = std::max(layout.width, line.width);
        layout.lines.push_back(std::move(line));
        // The fresh line has no begin; the next piece placed sets it, or the newline branch below
        // does.
        line = Line{};
        pendingSpaces.clear();
        pendingWidth = 0;
    };
    auto place = [&](size_t span, std::string text, float width, size_t start) {
        TTF_Font* font = FontFor(box, box.spans[span], fontSize);
        if (!font) {
            return;
        }
        grow(font);
        if (!line.begin) {
            line.begin = start;
        }
        // The piece starts where the line ended so far; the line grows only afterwards.
        line.pieces.push_back({span, std::move(text), line.width, start});
        line.width += width;
    };
    auto placeSpaces = [&] {
        for (Placed& space : pendingSpaces) {
            place(space.span, std::move(space.text), space.x, space.start);
        }
        pendingSpaces.clear();
        pendingWidth = 0;
    };

    for (const Token& token : Tokenize(box.spans)) {
        if (token.kind == TokenKind::Newline) {
            // Blanks at the end of a line normally vanish. With a caret they are kept, so that it
            // can move past them while someone types.
            if (box.caret) {
                placeSpaces();
            }
            finishLine();
            // An empty line needs its own begin for the caret: in "a\n\nb" the lines begin at 0, 2
            // and 3.
            line.begin = token.start + 1;
            continue;
        }
        if (token.kind == TokenKind::Space) {
            for (const Fragment& fragment : token.fragments) {
                float width = Measure(FontFor(box, box.spans[fragment.span], fontSize), fragment.text);
                pendingSpaces.push_back({fragment.span, fragment.text, width, fragment.start});
                pendingWidth += width;
            }
            continue;
        }
        std::vector<float> widths;
        float wordWidth = 0;
        for (const Fragment& fragment : token.fragments) {
            widths.push_back(Measure(FontFor(box, box.spans[fragment.span], fontSize), fragment.text));
            wordWidth += widths.back();
        }
        // In a box 100 wide, a line of 60 with a blank of 5 takes a word of 35 (100 in all) but
        // not one of 40 (105). A line that is still empty is never ended here, as that would only
        // leave a blank one behind.
        if (box.wrap && !line.pieces.empty() && line.width + pendingWidth + wordWidth > limit) {
            finishLine();
        } else {
            // Spaces at the start of the text, or between words on one line, are drawn; a space at
            // a line break is not.
            placeSpaces();
        }
        for (size_t i = 0; i < token.fragments.size(); ++i) {
            const Fragment& fragment = token.fragments[i];
            if (!box.wrap || line.width + widths[i] <= limit) {
                place(fragment.span, fragment.text, widths[i], fragment.start);
                continue;
            }
            // Longer than the box: break between characters, as many per line as fit (at least one).
            TTF_Font* font = FontFor(box, box.spans[fragment.span], fontSize);
            std::string rest = fragment.text;
            size_t restStart = fragment.start;
            while (!rest.empty()) {
                std::vector<size_t> ends = CharacterEnds(rest);
                // Starting from one whole character means the loop always moves on, even if that
                // character is wider than the box.
                size_t take = ends.front();
                for (size_t end : ends) {
                    // Each candidate is measured whole, not summed up by character, since kerning
                    // can change the width. At 8 pixels a character a box of 30 takes three (24)
                    // and not four (32), so "abcdefg" breaks into "abc", "def" and "g".
                    if (line.width + Measure(font, rest.substr(0, end)) <= limit) {
                        take = end;
                    } else {
                        break;
                    }
                }
                // Not even one character fits behind what is already on the line, so the rest is
                // tried again on an empty one, where this condition cannot hold.
                if (line.width + Measure(font, rest.substr(0, take)) > limit && !line.pieces.empty()) {
                    finishLine();
                    continue;
                }
                std::string head = rest.substr(0, take);
                place(fragment.span, head, Measure(font, head), restStart);
                rest.erase(0, take);
                restStart += take;
                if (!rest.empty()) {
                    // Lets best fit reject this size, and Render report the text as cut.
                    layout.brokeWord = true;
                    finishLine();
                }
            }
        }
    }
    if (box.caret) {
        placeSpaces();
    }
    // A text without any tokens still gets one line, which gives the caret a height to stand in.
    if (!line.pieces.empty() || layout.lines.empty() || !pendingSpaces.empty()) {
        finishLine();
    }

    float height = 0;
    size_t kept = 0;
    for (const Line& each : layout.lines) {
        // Font sizes round to whole pixels and small fonts round their line height up by more, so a
        // smaller window makes lines relatively taller than at the reference size: some slack keeps a
        // text that fits there from vanishing here.
        const float slack = std::max(0.5f, std::min((height + each.height) * 0.1f, each.height * 0.5f));
        if (box.truncate && height + each.height > box.size.y + slack) {
            break;
        }
        height += each.height;
        ++kept;
    }
    if (kept < layout.lines.size()) {
        layout.cut = true;
        layout.lines.resize(kept);
        // The widest line may be among those dropped, so the width is taken again from the ones
        // that stay.
        layout.width = 0;
        for (const Line& each : layout.lines) {
            layout.width = std::max(layout.width, each.width);
        }
    }
    layout.height = height;
    return layout;
}

TextImage TextRenderer::Render(const TextBox& box) {
    TextImage image;
    bool anything = std::any_of(box.spans.begin(), box.spans.end(),
                                [](const TextSpan& span) { return !span.text.empty(); });
    // An empty text with a caret goes on, because its caret still needs a place.
    if ((!anything && !box.caret) || !fonts_->available()) {
        return image;
    }
    float fontSize = box.fontSize;
    Layout layout;
    if (box.bestFit) {
        // The largest whole size that fits, by bisection: layouts shrink as the size shrinks.
        int low = static_cast<int>(std::floor(std::max(box.minSize, 1.f)));
        // Never below low, so a maximum smaller than the minimum still leaves one size to try.
        int high = static_cast<int>(std::floor(std::max(box.maxSize, static_cast<float>(low))));
        // Stands if no size fits: the smallest one is then used and the text may be cut.
        int best = low;
        while (low <= high) {
            // From 10 to 20 the first trial is 15. If it fits, 18 follows; if that fails, 16 and
            // then 17, so four layouts settle eleven sizes.
            int middle = (low + high) / 2;
            Layout trial = Arrange(box, static_cast<float>(middle));
            // Without wrapping, lines are never broken at the box's edge, so the width has to be
            // checked here.
            bool fits = !trial.cut && !trial.brokeWord && (box.wrap || trial.width <= box.size.x + 0.5f);
            if (fits) {
                best = middle;
                low = middle + 1;
            } else {
                high = middle - 1;
            }
        }
        fontSize = static_cast<float>(best);
    }
    // Laid out once more, since the last trial need not have been the size that was chosen.
    layout = Arrange(box, fontSize);
    image.cut = layout.cut || layout.brokeWord;
    // The alignment is the share of the free room left of the text: 200 wide with a text of 120 at
    // 0.5 gives 40. A text wider than its box gives a negative offset, so it sticks out.
    image.x = static_cast<int>(std::lround((box.size.x - layout.width) * box.alignX));
    image.y = static_cast<int>(std::lround((box.size.y - layout.height) * box.alignY));
    if (box.caret) {
        // Worked out before the check for an empty picture, so a text without pixels still returns
        // its caret. PlaceCaret counts from the text block; the offsets added here make it count
        // from the box.
        image.caret = PlaceCaret(box, layout, fontSize);
        if (image.caret) {
            image.caret->x += image.x;
            image.caret->y += image.y;
        }
    }
    const int width = static_cast<int>(std::ceil(layout.width));
    const int height = static_cast<int>(std::ceil(layout.height));
    if (width <= 0 || height <= 0) {
        return image;
    }
    image.surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!image.surface) {
        return image;
    }
    // CompositeOver reads the target's alpha, so the block has to start out fully transparent.
    SDL_FillRect(image.surface.get(), nullptr, 0);
    float top = 0;
    for (const Line& line : layout.lines) {
        // Shorter lines are aligned within the block, while image.x has already aligned the block
        // within the box.
        const float lineX = (layout.width - line.width) * box.alignX;
        for (const Placed& piece : line.pieces) {
            const TextSpan& span = box.spans[piece.span];
            TTF_Font* font = FontFor(box, span, fontSize);
            if (!font || piece.text.empty()) {
                continue;
            }
            SDL_Color color{static_cast<uint8_t>(std::lround(Clamp01(span.color.r) * 255)),
                            static_cast<uint8_t>(std::lround(Clamp01(span.color.g) * 255)),
                            static_cast<uint8_t>(std::lround(Clamp01(span.color.b) * 255)),
                            static_cast<uint8_t>(std::lround(Clamp01(span.color.a) * 255))};
            SurfacePtr glyphs(TTF_RenderUTF8_Blended(font, piece.text.c_str(), color));
            if (!glyphs) {
                continue;
            }
            const int x = static_cast<int>(std::lround(lineX + piece.x));
            // Puts the piece on the line's shared baseline: with a line ascent of 20, a font whose
            // ascent is 14 starts 6 pixels lower.
            const int y = static_cast<int>(std::lround(top + line.ascent)) - TTF_FontAscent(font);
            CompositeOver(*glyphs, *image.surface, x, y);
        }
        top += line.height;
    }
    return image;
}

std::optional<CaretPlace> TextRenderer::PlaceCaret(const TextBox& box, const Layout& layout, float fontSize) {
    const size_t caret = *box.caret;
    const Line* found = nullptr;
    float top = 0;
    float foundTop = 0;
    for (const Line& line : layout.lines) {
        // Lines begin at rising offsets, so the last match is the caret's line. If "ab cd" wraps
        // before "cd", offset 2 stays at the end of the first line and 3 starts the second.
        if (line.begin && *line.begin <= caret) {
            found = &line;
            foundTop = top;
        }
        top += line.height;
    }
    if (!found) {
        return std::nullopt;  // its line was cut off
    }
    // After the last piece that starts at or before the caret: inside it, or at its end.
    float x = 0;
    TTF_Font* font = FontFor(box, TextSpan{}, fontSize);
    for (const Placed& piece : found->pieces) {
        if (piece.start > caret) {
            break;
        }
        font = FontFor(box, box.spans[piece.span], fontSize);
        // Capped at the piece's length, so a caret among blanks dropped at a wrap stands at the
        // end of the piece. For "hello" starting at 6, offset 8 measures "he". Where two pieces
        // meet, the later one wins and its font sets the caret's height.
        const size_t inside = std::min(caret - piece.start, piece.text.size());
        x = piece.x + Measure(font, piece.text.substr(0, inside));
    }
    if (!font) {
        return std::nullopt;
    }
    const float lineX = (layout.width - found->width) * box.alignX;
    CaretPlace place;
    place.x = static_cast<int>(std::lround(lineX + x));
    place.y = static_cast<int>(std::lround(foundTop + found->ascent)) - TTF_FontAscent(font);
    place.height = TTF_FontHeight(font);
    return place;
}

}  // namespace platform::render
