/*
 * Writes the watched integer to the text, or leaves it alone when either is missing.
 */
#include "app/values/TextCounter.h"

#include "platform/text/NumberFormat.h"

namespace app {

void TextCounter::UpdateText() {
    if (!_intToWatch || !_text) {
        return;
    }
    _text->text = platform::text::FormatN0(_intToWatch->Value());
}

}  // namespace app
