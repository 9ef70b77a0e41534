#include "app/values/FloatTextCounter.h"

#include "app/loading/LoadingController.h"
#include "cards/SlotMenuController.h"
#include "platform/log/Log.h"
#include "platform/text/NumberFormat.h"

namespace app {

void FloatTextCounter::Awake() {
    _text = GetComponent<platform::ui::Text>();
    if (!_text) {
        platform::log::Error("FloatTextCounter on {} has no text to write to", name());
    }
}

void FloatTextCounter::OnEnable() {
    UpdateText();
    if (_floatToWatch) {
        valueChanged_ = _floatToWatch->OnChange.Connect([this] { UpdateText(); });
    } else {
        platform::log::Warning("FloatTextCounter on {} has no value to show", name());
    }
    gameReady_ = LoadingController::OnGameReady.Connect([this] { UpdateText(); });
}

void FloatTextCounter::OnDisable() {
    valueChanged_.Disconnect();
    gameReady_.Disconnect();
}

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
