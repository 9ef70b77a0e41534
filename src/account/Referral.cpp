/*
 * Fills the invite screen each time it is enabled, from the static usedCode flag, the game id and
 * the guest state, and copies the game id to the clipboard on a click.
 */
#include "account/Referral.h"

#include "account/FacebookController.h"
#include "account/NewReferralsCheck.h"
#include "platform/log/Log.h"

namespace account {

void Referral::OnEnable() {
    platform::log::Info("{}", NewReferralsCheck::usedCode);
    if (button) {
        // The flag is read only here, so a status answer that arrives while the screen is open
        // shows at the next enable.
        button->gameObject().SetActive(!NewReferralsCheck::usedCode);
    }
    if (code) {
        code->text = _gameId ? _gameId->Value() : std::string();
    }
    if (_guestBlocker) {
        _guestBlocker->SetActive(FacebookController::UsedGuestLogin());
    }
}

void Referral::RefferalClicked() {
    if (deviceServices == nullptr) {
        platform::log::Warning("Referral - no device clipboard to copy the code to");
        return;
    }
    deviceServices->SetClipboardText(_gameId ? _gameId->Value() : std::string());
    if (popup) {
        popup->SetActive(true);
    }
}

}  // namespace account
