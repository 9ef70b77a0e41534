#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Math.h"

namespace platform::ui {

class Text;

// Which link of a text (<link="id">...</link>) lies under a point. The text is laid out as the
// renderer lays it out, near enough for a finger: lines broken at spaces to the rectangle's width,
// placed by the text's alignment, each line the font size times 1.17 times the line spacing high, and
// the characters measured with `measure` in the text's own font size and weight.
class TextLinks {
  public:
    using Measure = std::function<float(std::string_view text, const Text& style)>;
    static constexpr float kLineHeight = 1.17f;

    // The link's id, or empty when the point is on no link. `worldPoint` is in canvas units.
    static std::string LinkAt(const Text& text, Vector2 worldPoint, const Measure& measure);
};

}  // namespace platform::ui
