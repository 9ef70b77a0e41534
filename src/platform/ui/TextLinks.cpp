/*
 * Finds the link under a point by laying the text out afresh on each call; no layout is kept. The
 * runs are split into characters that each point back to their run's link, the characters are
 * grouped into lines, then the point's height picks a line and its distance across picks a
 * character. Text widths come from the caller's measure function, applied to joined stretches of a
 * line and not summed from single characters.
 */
#include "platform/ui/TextLinks.h"

#include <cmath>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Text.h"

namespace platform::ui {

namespace {

// The text as shown, character by character (a UTF-8 sequence each), with the link each belongs to.
struct Glyph {
    std::string text;
    // Points into the run the character came from, so the runs must outlive the glyphs.
    const std::string* link;
};

std::vector<Glyph> GlyphsOf(const std::vector<TextRun>& runs) {
    std::vector<Glyph> glyphs;
    for (const TextRun& run : runs) {
        for (size_t i = 0; i < run.text.size();) {
            size_t length = 1;
            // Continuation bytes have the form 10xxxxxx, so the two bytes 0xC3 0xA9 are taken
            // together as one character of length 2.
            while (i + length < run.text.size() &&
                   (static_cast<unsigned char>(run.text[i + length]) & 0xC0) == 0x80) {
                ++length;
            }
            glyphs.push_back({run.text.substr(i, length), &run.link});
            i += length;
        }
    }
    return glyphs;
}

std::string Joined(const std::vector<Glyph>& glyphs, size_t begin, size_t end) {
    std::string text;
    for (size_t i = begin; i < end; ++i) {
        text += glyphs[i].text;
    }
    return text;
}

struct Line {
    size_t begin;
    size_t end;
};

// Greedy breaking at spaces and new lines, as the renderer breaks; a word wider than the box stays
// whole on its line.
std::vector<Line> Lines(const std::vector<Glyph>& glyphs, const Text& text, float width,
                        const TextLinks::Measure& measure) {
    std::vector<Line> lines;
    size_t start = 0;
    size_t lastSpace = std::string::npos;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (glyphs[i].text == "\n") {
            lines.push_back({start, i});
            start = i + 1;
            lastSpace = std::string::npos;
            continue;
        }
        if (glyphs[i].text == " ") {
            lastSpace = i;
            continue;
        }
        const bool wraps = text.horizontalOverflow == Text::HorizontalWrapMode::Wrap;
        // A space at the very start of a line is no break point, since breaking there would give
        // an empty line.
        if (wraps && lastSpace != std::string::npos && lastSpace > start &&
            measure(Joined(glyphs, start, i + 1), text) > width) {
            lines.push_back({start, lastSpace});
            start = lastSpace + 1;
            lastSpace = std::string::npos;
        }
    }
    // What follows the last break is a line too, so the result holds at least one line.
    lines.push_back({start, glyphs.size()});
    return lines;
}

}  // namespace

std::string TextLinks::LinkAt(const Text& text, Vector2 worldPoint, const Measure& measure) {
    const RectTransform* rect = text.gameObject().rectTransform();
    if (rect == nullptr || !measure) {
        return {};
    }
    const Rect box = rect->worldRect();
    const std::vector<TextRun> runs = text.runs();
    const std::vector<Glyph> glyphs = GlyphsOf(runs);
    if (glyphs.empty() || !box.Contains(worldPoint)) {
        return {};
    }
    const std::vector<Line> lines = Lines(glyphs, text, box.size.x, measure);
    const float lineHeight = static_cast<float>(text.fontSize) * kLineHeight * text.lineSpacing;
    const float height = lineHeight * static_cast<float>(lines.size());
    // In a box 100 high with lines totalling 40, this is 0 for upper, 30 for middle and 60 for
    // lower text.
    const float top = (box.size.y - height) * VerticalFraction(text.alignment);
    const float down = box.max().y - worldPoint.y - top;
    if (down < 0 || down >= height) {
        return {};
    }
    // The range check above has dropped points outside the lines, which this index relies on.
    const Line& line = lines[static_cast<size_t>(std::floor(down / lineHeight))];
    const float lineWidth = measure(Joined(glyphs, line.begin, line.end), text);
    const float across =
        worldPoint.x - box.min.x - (box.size.x - lineWidth) * HorizontalFraction(text.alignment);
    if (across < 0) {
        return {};
    }
    // The character whose right edge is the first past the point.
    for (size_t i = line.begin; i < line.end; ++i) {
        if (measure(Joined(glyphs, line.begin, i + 1), text) > across) {
            return *glyphs[i].link;
        }
    }
    return {};
}

}  // namespace platform::ui
