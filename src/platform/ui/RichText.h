#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace platform::ui {

// A stretch of text with one style.
struct TextRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    std::optional<Color> color;
    std::optional<int> size;
    // The id of the link the stretch belongs to; empty outside links. A link looks like the text
    // around it: what a tap on it does belongs to the text's handler (TextLinks finds it).
    std::string link;

    bool operator==(const TextRun&) const = default;
};

// Inline style tags in texts: <b>, <i>, <color=#RRGGBB[AA]> or <color=name>, <size=N>, <link="id">, each
// closed by its own closing tag. Anything else, a closing tag that does not close the innermost open tag of
// its kind, and a malformed value, are shown as written. A tag left open runs to the end of the text.
class RichText {
  public:
    static std::vector<TextRun> Parse(std::string_view text);
    // The text as it reads on screen, without the tags.
    static std::string Strip(std::string_view text);
};

}  // namespace platform::ui
