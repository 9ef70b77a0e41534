#include "app/values/ValueChangeNotification.h"

#include <cstdint>
#include <string>

#include "platform/log/Log.h"
#include "platform/text/NumberFormat.h"

namespace app {

void ValueChangeNotification::Awake() {
    if (!_notificationText) {
        platform::log::Error("ValueChangeNotification on {} has no text to show", name());
    } else if (&_notificationText->gameObject() == &gameObject()) {
        // Hiding the text would hide this component with it and end its subscriptions.
        platform::log::Error("ValueChangeNotification on {} shares its screen object with its text", name());
    }
}

void ValueChangeNotification::OnEnable() {
    if (_intToWatch) {
        intChanged_ = _intToWatch->OnChange.Connect([this] { ValueChanged(); });
    }
    if (_floatToWatch) {
        floatChanged_ = _floatToWatch->OnChange.Connect([this] { ValueChanged(); });
    }
    if (_notificationText) {
        _notificationText->gameObject().SetActive(false);
    }
}

void ValueChangeNotification::OnDisable() {
    intChanged_.Disconnect();
    floatChanged_.Disconnect();
}

void ValueChangeNotification::ValueChanged() {
    // A decrease shows as "+-5": the screens only ever expect increases.
    std::string shown;
    if (_intToWatch) {
        // Wrapping subtraction, as the game's integer arithmetic does at the ends of the range.
        const auto difference = static_cast<int32_t>(static_cast<uint32_t>(_intToWatch->Value()) -
                                                     static_cast<uint32_t>(_intToWatch->PreviousValue()));
        if (difference == 0) {
            return;
        }
        shown = "+" + platform::text::FormatN0(difference);
    }
    if (_floatToWatch) {
        const float difference = _floatToWatch->Value() - _floatToWatch->PreviousValue();
        if (difference == 0.f) {
            return;
        }
        shown = "+" + platform::text::FormatF2(difference);
    }
    platform::log::Info("value changed by {}", shown);
    if (!_notificationText) {
        return;
    }
    _notificationText->text = shown;
    _notificationText->gameObject().SetActive(true);
}

}  // namespace app
