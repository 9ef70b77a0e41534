/*
 * Ties an on-screen number to two signals, the watched value's change and the game becoming ready,
 * for as long as it is enabled.
 */
#include "app/values/ValueCounter.h"

#include "app/loading/LoadingController.h"
#include "platform/log/Log.h"

namespace app {

void ValueCounter::Awake() {
    _text = GetComponent<platform::ui::Text>();
    if (!_text) {
        platform::log::Error("{} on {} has no text to write to", Kind(), name());
    }
}

void ValueCounter::OnEnable() {
    // Changes made while disabled were not heard, so enabling writes the current value first.
    UpdateText();
    if (platform::Signal<>* changed = WatchedChange()) {
        valueChanged_ = changed->Connect([this] { UpdateText(); });
    } else {
        platform::log::Warning("{} on {} has no value to show", Kind(), name());
    }
    gameReady_ = LoadingController::OnGameReady.Connect([this] { UpdateText(); });
}

void ValueCounter::OnDisable() {
    valueChanged_.Disconnect();
    gameReady_.Disconnect();
}

}  // namespace app
