#pragma once

#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextAnchor.h"

namespace platform::ui {

// A text in a screen rectangle. Style tags (<b>…</b> and the others RichText reads) stay in `text`
// as written; the renderer and anyone who wants the words as shown use runs() or shownText().
class Text : public Behaviour<Text, Graphic> {
  public:
    Text() { color = Color::FromBytes(50, 50, 50); }

    std::string text;
    int fontSize = 14;
    // The weight of the whole text; a bold tag inside a bold text changes nothing, so a line can be
    // one weight throughout.
    enum class FontStyle { Normal, Bold };
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // When false the tags are shown as written.
    bool richText = true;

    enum class HorizontalWrapMode { Wrap, Overflow };
    enum class VerticalWrapMode { Truncate, Overflow };
    // Wrap breaks lines at spaces to stay inside the rectangle; Overflow lets a line run past it.
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    // Truncate leaves out the lines that do not fit below; Overflow draws them past the bottom.
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // Line pitch as a multiple of the font's own.
    float lineSpacing = 1;
    // Ignores fontSize and takes the largest size from resizeTextMaxSize down to resizeTextMinSize
    // at which the whole text fits the rectangle.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    std::vector<TextRun> runs() const;
    std::string shownText() const;
};

}  // namespace platform::ui
