#include "app/values/TextCounter.h"

#include "app/loading/LoadingController.h"
#include "platform/log/Log.h"
#include "platform/text/NumberFormat.h"

namespace app {

void TextCounter::Awake() {
    _text = GetComponent<platform::ui::Text>();
    if (!_text) {
        platform::log::Error("TextCounter on {} has no text to write to", name());
    }
}

void TextCounter::OnEnable() {
    UpdateText();
    if (_intToWatch) {
        valueChanged_ = _intToWatch->OnChange.Connect([this] { UpdateText(); });
    } else {
        platform::log::Warning("TextCounter on {} has no value to show", name());
    }
    gameReady_ = LoadingController::OnGameReady.Connect([this] { UpdateText(); });
}

void TextCounter::OnDisable() {
    valueChanged_.Disconnect();
    gameReady_.Disconnect();
}

void TextCounter::UpdateText() {
    if (!_intToWatch || !_text) {
        return;
    }
    _text->text = platform::text::FormatN0(_intToWatch->Value());
}

}  // namespace app
