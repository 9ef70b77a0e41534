/*
 * Splits marked-up text into runs of uniform style, and can also drop the markup. Parse scans for
 * angle brackets, hands what lies between them to ParseTag, and keeps the tags in force in a list
 * ordered by opening. Before that list changes, the literal text gathered so far goes to
 * RunBuilder, which works out its style from the list. Whatever ParseTag turns down stays in the
 * literal text. Strip joins the text of the same runs, so both agree on what counts as a tag.
 */
#include "platform/ui/RichText.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <utility>

namespace platform::ui {

namespace {

enum class TagKind { Bold, Italic, Color, Size, Link };

// Only the field that belongs to the kind is meaningful, and a closing tag fills in the kind
// alone.
struct OpenTag {
    TagKind kind;
    Color color;
    int size = 0;
    std::string link;
};

struct Tag {
    bool closing = false;
    OpenTag open{};
};

// Packed as red, green, blue, alpha from the highest byte down. Names match exactly, so "Red" is
// not found.
constexpr std::array<std::pair<std::string_view, uint32_t>, 23> kNamedColors{{
    {"aqua", 0x00ffffff},   {"black", 0x000000ff},     {"blue", 0x0000ffff},    {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},   {"darkblue", 0x0000a0ff},  {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},
    {"grey", 0x808080ff},   {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},    {"magenta", 0xff00ffff},
    {"maroon", 0x800000ff}, {"navy", 0x000080ff},      {"olive", 0x808000ff},   {"orange", 0xffa500ff},
    {"purple", 0x800080ff}, {"red", 0xff0000ff},       {"silver", 0xc0c0c0ff},  {"teal", 0x008080ff},
    {"white", 0xffffffff},  {"yellow", 0xffff00ff},    {"gray", 0x808080ff},
}};

Color FromPacked(uint32_t rgba) {
    return Color::FromBytes(static_cast<uint8_t>(rgba >> 24), static_cast<uint8_t>(rgba >> 16),
                            static_cast<uint8_t>(rgba >> 8), static_cast<uint8_t>(rgba));
}

// Accepts a value with or without a surrounding pair of quotes. Nothing is returned for an unknown
// name or bad digits, which makes the whole tag literal text.
std::optional<Color> ParseColor(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    if (!value.empty() && value.front() == '#') {
        std::string_view digits = value.substr(1);
        if (digits.size() != 6 && digits.size() != 8) {
            return std::nullopt;
        }
        uint32_t packed = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), packed, 16);
        // Parsing stops at the first character that is not a hex digit, so the end must be checked
        // too: "12345g" yields a number but leaves the g unread.
        if (error != std::errc() || end != digits.data() + digits.size()) {
            return std::nullopt;
        }
        // Six digits carry no alpha, so they are shifted up a byte and made opaque: ff8000 becomes
        // ff8000ff.
        return FromPacked(digits.size() == 6 ? (packed << 8) | 0xffu : packed);
    }
    for (const auto& [name, packed] : kNamedColors) {
        if (name == value) {
            return FromPacked(packed);
        }
    }
    return std::nullopt;
}

std::optional<int> ParseSize(std::string_view value) {
    int size = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), size);
    // Trailing characters, as in "20px", overflow, zero and negative sizes are all refused.
    if (value.empty() || error != std::errc() || end != value.data() + value.size() || size <= 0) {
        return std::nullopt;
    }
    return size;
}

// The tag between '<' and '>', or nothing when the text is not a tag we style with.
std::optional<Tag> ParseTag(std::string_view body) {
    Tag tag;
    if (!body.empty() && body.front() == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    if (body == "b") {
        tag.open.kind = TagKind::Bold;
        return tag;
    }
    if (body == "i") {
        tag.open.kind = TagKind::Italic;
        return tag;
    }
    // A closing tag must be the bare name; "/color=red" is refused.
    if (tag.closing) {
        if (body == "color") {
            tag.open.kind = TagKind::Color;
            return tag;
        }
        if (body == "size") {
            tag.open.kind = TagKind::Size;
            return tag;
        }
        if (body == "link") {
            tag.open.kind = TagKind::Link;
            return tag;
        }
        return std::nullopt;
    }
    if (body.starts_with("color=")) {
        std::optional<Color> color = ParseColor(body.substr(6));
        if (!color) {
            return std::nullopt;
        }
        tag.open.kind = TagKind::Color;
        tag.open.color = *color;
        return tag;
    }
    if (body.starts_with("link=")) {
        std::string_view id = body.substr(5);
        if (id.size() >= 2 && id.front() == '"' && id.back() == '"') {
            id = id.substr(1, id.size() - 2);
        }
        // An empty id is refused because an empty link in a run means that it is outside links.
        if (id.empty() || id.find('"') != std::string_view::npos) {
            return std::nullopt;
        }
        tag.open.kind = TagKind::Link;
        tag.open.link = std::string(id);
        return tag;
    }
    if (body.starts_with("size=")) {
        std::optional<int> size = ParseSize(body.substr(5));
        if (!size) {
            return std::nullopt;
        }
        tag.open.kind = TagKind::Size;
        tag.open.size = *size;
        return tag;
    }
    return std::nullopt;
}

class RunBuilder {
  public:
    // Adds text styled by the tags open at this point, so it must be called before the list of
    // open tags changes.
    void Append(std::string_view text, const std::vector<OpenTag>& open) {
        if (text.empty()) {
            return;
        }
        TextRun style;
        // Goes from the outermost tag to the innermost, so an inner color, size or link replaces
        // the outer one.
        for (const OpenTag& tag : open) {
            switch (tag.kind) {
                case TagKind::Bold:
                    style.bold = true;
                    break;
                case TagKind::Italic:
                    style.italic = true;
                    break;
                case TagKind::Color:
                    style.color = tag.color;
                    break;
                case TagKind::Size:
                    style.size = tag.size;
                    break;
                case TagKind::Link:
                    style.link = tag.link;
                    break;
            }
        }
        // Tags that end up changing nothing do not split the text: "a<b></b>c" gives the single
        // run "ac".
        if (!runs_.empty() && SameStyle(runs_.back(), style)) {
            runs_.back().text += text;
            return;
        }
        style.text = std::string(text);
        runs_.push_back(std::move(style));
    }
    // Moves the runs out, so this is the last call on a builder.
    std::vector<TextRun> Take() { return std::move(runs_); }

  private:
    static bool SameStyle(const TextRun& a, const TextRun& b) {
        return a.bold == b.bold && a.italic == b.italic && a.color == b.color && a.size == b.size &&
               a.link == b.link;
    }
    std::vector<TextRun> runs_;
};

}  // namespace

std::vector<TextRun> RichText::Parse(std::string_view text) {
    RunBuilder runs;
    std::vector<OpenTag> open;
    // Text from here up to the current position has been read but not yet added to a run.
    size_t literalStart = 0;
    size_t position = 0;
    while (position < text.size()) {
        if (text[position] != '<') {
            ++position;
            continue;
        }
        size_t close = text.find('>', position + 1);
        if (close == std::string_view::npos) {
            // With no closing bracket left, no further tag is possible, and the rest is added as
            // literal text after the loop.
            break;
        }
        std::optional<Tag> tag = ParseTag(text.substr(position + 1, close - position - 1));
        bool applied = false;
        if (tag && !tag->closing) {
            runs.Append(text.substr(literalStart, position - literalStart), open);
            open.push_back(tag->open);
            applied = true;
        } else if (tag) {
            // Searches from the innermost tag outwards and removes just the match, so tags may
            // overlap: in "<b><i>x</b>y</i>", x is bold and italic and y only italic.
            for (size_t i = open.size(); i-- > 0;) {
                if (open[i].kind == tag->open.kind) {
                    runs.Append(text.substr(literalStart, position - literalStart), open);
                    open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
                    applied = true;
                    break;
                }
            }
        }
        if (applied) {
            position = close + 1;
            literalStart = position;
        } else {
            // Moves past the bracket alone, since a real tag may start before the closing bracket
            // found: in "1 < 2 <b>x</b>" the first attempt reads " 2 <b", and the later one finds
            // the bold tag.
            ++position;  // shown as written
        }
    }
    // Adds what follows the last applied tag, still styled by any tags left open.
    runs.Append(text.substr(literalStart), open);
    return runs.Take();
}

std::string RichText::Strip(std::string_view text) {
    std::string result;
    for (const TextRun& run : Parse(text)) {
        result += run.text;
    }
    return result;
}

}  // namespace platform::ui
