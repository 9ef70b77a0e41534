/*
 * Writes the offer's sentence whenever the object is enabled, with 0 as the number while no game
 * settings are present, and does nothing without a text component.
 */
#include "cards/UnlockExtraSlotsText.h"

#include <string>

#include "backend/GameSettings.h"

namespace cards {

void UnlockExtraSlotsText::OnEnable() {
    if (!_text) {
        _text = GetComponent<platform::ui::Text>();
    }
    if (!_text) {
        return;
    }
    const auto& settings = backend::GameSettings::gameSettings;
    const int32_t unlocked = settings ? settings->objectsAfterAdWatched : 0;
    _text->text = "Unlock " + std::to_string(unlocked) + " more slots right now!";
}

}  // namespace cards
