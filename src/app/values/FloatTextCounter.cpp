/*
 * Writes the watched float to the text, keeping the old text while the user information, value or
 * text is missing. The currency symbol is read afresh on each update.
 */
#include "app/values/FloatTextCounter.h"

#include <utility>

#include "cards/SlotMenuController.h"
#include "platform/text/NumberFormat.h"

namespace app {

void FloatTextCounter::UpdateText() {
    if (!cards::SlotMenuController::userInfoIsDone || !_floatToWatch || !_text) {
        return;
    }
    std::string shown = platform::text::FormatF2(_floatToWatch->Value());
    if (money && chosenCurrencySymbol) {
        shown = chosenCurrencySymbol() + shown;
    }
    _text->text = std::move(shown);
}

}  // namespace app
