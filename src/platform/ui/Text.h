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
    TextAnchor alignment = TextAnchor::UpperLeft;
    // When false the tags are shown as written.
    bool richText = true;

    std::vector<TextRun> runs() const;
    std::string shownText() const;
};

}  // namespace platform::ui
