/*
 * Fills the settings texts and serves the screen's buttons. Consent buttons pass straight to the
 * ad facade, while the privacy, Facebook and store buttons all end in OpenLink, which opens the
 * address and then records the click. The store button first has StoreAddress choose the address
 * for the device. Missing references are skipped or logged.
 */
#include "account/SettingsManager.h"

#include <fmt/format.h>

#include "account/FacebookController.h"
#include "backend/AWS.h"
#include "platform/log/Log.h"

namespace account {

void SettingsManager::Refresh() {
    if (_gameIdText) {
        _gameIdText->text = fmt::format("Game ID: {0}", _gameId ? _gameId->Value() : std::string());
    }
    if (_gameVersionText) {
        _gameVersionText->text =
            fmt::format("Version: {0}", deviceServices ? deviceServices->AppVersion() : std::string());
    }
    // A guest has no account to leave, so the button offers Login; everyone else sees Logout.
    if (_loginText) {
        _loginText->text = FacebookController::UsedGuestLogin() ? "Login" : "Logout";
    }
}

void SettingsManager::AdConsentPopUp() {
    if (!_advert) {
        platform::log::Warning("Settings - no ad facade to ask for consent");
        return;
    }
    _advert->ShowAdsPopup();
}

void SettingsManager::ToggleAdConsent() {
    if (!_advert) {
        platform::log::Warning("Settings - no ad facade to change the consent");
        return;
    }
    _advert->ToggleConsent();
}

void SettingsManager::PrivacyPolicy() {
    OpenLink(_privacyPolicy);
}

void SettingsManager::OpenFB() {
    OpenLink(_facebook);
}

void SettingsManager::OpenPlayStore() {
    OpenLink(StoreAddress());
}

// Without device services the choice falls to the Play Store address, filled with an empty package
// name.
std::string SettingsManager::StoreAddress() const {
    if (deviceServices && deviceServices->IsAppleDevice()) {
        return _appleStore;
    }
    const std::string package = deviceServices ? deviceServices->PackageIdentifier() : std::string();
    try {
        // The pattern is a setting known only at run time, so fmt cannot check it while compiling
        // and throws on a bad one. A pattern "id={0}" with package "a.b" gives "id=a.b".
        return fmt::format(fmt::runtime(_playStore), package);
    } catch (const fmt::format_error& error) {
        // A store setting with a stray brace: the page cannot be named, and the log says why.
        platform::log::Error("Settings - the store address {:?} is no format text: {}", _playStore,
                             error.what());
        return {};
    }
}

void SettingsManager::OpenLink(const std::string& address) {
    if (deviceServices == nullptr) {
        platform::log::Error("Settings - no device services to open {:?}", address);
        return;
    }
    // A failed opening returns here, so the event below counts only links that the device
    // accepted.
    if (platform::Status opened = deviceServices->OpenAddress(address); !opened.ok()) {
        platform::log::Error("Settings - cannot open {:?}: {}", address, opened.error().message);
        return;
    }
    // The address goes along as the event's label, which tells the links apart under one event
    // name.
    if (backend::AWS::Instance) {
        backend::AWS::Instance->RecordEventFromCurrentLocation(kLinkClickedEvent, 0, address);
    }
}

void SettingsManager::RemapReferences(const platform::CloneMap& map) {
    map.Remap(_gameIdText);
    map.Remap(_gameVersionText);
    map.Remap(_loginText);
    map.Remap(_advert);
}

}  // namespace account
