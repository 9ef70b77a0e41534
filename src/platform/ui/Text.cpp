/*
 * Gives the text as drawn: parsed or stripped of tags when richText is on, otherwise the string as
 * it stands.
 */
#include "platform/ui/Text.h"

namespace platform::ui {

std::vector<TextRun> Text::runs() const {
    if (!richText) {
        if (text.empty()) {
            return {};
        }
        TextRun plain;
        plain.text = text;
        return {plain};
    }
    return RichText::Parse(text);
}

std::string Text::shownText() const {
    return richText ? RichText::Strip(text) : text;
}

}  // namespace platform::ui
