/*
 * Keeps the player's answer about targeted ads and drives the consent pop-up. Awake registers the
 * component and fills the age texts; the buttons then lead to one of the setters, which store two
 * flags and hide the pop-up. The flags must be written before the pop-up is hidden, because its
 * closing is the signal on which the ad facade reads them.
 */
#include "ads/AdSettings.h"

#include "platform/log/Log.h"

namespace ads {

AdSettings* AdSettings::Instance() {
    if (AdSettings* live = _instance.get()) {
        return live;
    }
    // The app keeps no loose resources to look one up in: the pop-up registers it when it is created.
    platform::log::Error("AdSettings singleton hasn't been created yet. ");
    return nullptr;
}

// With age "18", "{0}+ game, {0} years" becomes "18+ game, 18 years". The search goes on in the
// format after each placeholder, so a "{0}" inside the age itself is not expanded and cannot cause
// an endless loop.
std::string AdSettings::FormatAge(const std::string& format, const std::string& age) {
    std::string text;
    size_t from = 0;
    for (size_t at = format.find("{0}"); at != std::string::npos; at = format.find("{0}", from)) {
        text.append(format, from, at - from).append(age);
        from = at + 3;
    }
    return text.append(format, from);
}

void AdSettings::Awake() {
    _instance = this;
    if (_ageGatingError) {
        _ageGatingError->SetActive(false);
    }
    if (_ageGatingText) {
        _ageGatingText->text = FormatAge(_formattedAgeGate, _androidAge);
    }
    if (_ageGatingErrorText) {
        _ageGatingErrorText->text = FormatAge(_formattedAgeGateError, _androidAge);
    }
}

void AdSettings::OnDestroy() {
    // Only the registered component clears the registration; a later one that replaced it stays in
    // place.
    if (_instance.get() == this) {
        _instance.reset();
    }
}

bool AdSettings::HasSeenGDPRPopup() const {
    // A missing store or a key never written reads as false, so the question counts as unanswered.
    return preferences && preferences->GetInt(kHasSeenGDPRPrefsKey, 0) == 1;
}

bool AdSettings::TargetedAdsEnabled() const {
    return preferences && preferences->GetInt(kTargetedAdsPrefsKey, 0) == 1;
}

void AdSettings::Store(const char* key, bool value) {
    if (preferences) {
        preferences->SetInt(key, value ? 1 : 0);
    }
}

void AdSettings::SetPreference(bool allow) {
    // Without the age confirmation nothing is stored and the pop-up stays open, so the player can
    // tick the toggle and answer again.
    if (_ageGatingToggle && _ageGatingToggle->isOn()) {
        SetTargetedAdsEnabled(allow);
        return;
    }
    if (_ageGatingError) {
        _ageGatingError->SetActive(true);
    }
}

void AdSettings::SetConsent(bool consent) {
    Store(kHasSeenGDPRPrefsKey, true);
    Store(kTargetedAdsPrefsKey, consent);
    // The callback runs after both flags are stored and while the pop-up is still open, so it can
    // already read the new answer.
    if (_consentCallback) {
        _consentCallback(consent);
    }
    CloseGDPRPopup();
}

void AdSettings::SetTargetedAdsEnabled(bool areEnabled) {
    Store(kTargetedAdsPrefsKey, areEnabled);
    Store(kHasSeenGDPRPrefsKey, true);
    CloseGDPRPopup();
}

void AdSettings::CloseAgeGatingError() {
    if (_ageGatingError) {
        _ageGatingError->SetActive(false);
    }
}

void AdSettings::CloseGDPRPopup() {
    if (GDPRPopup) {
        GDPRPopup->SetActive(false);
    }
}

void AdSettings::RemapReferences(const platform::CloneMap& map) {
    map.Remap(GDPRPopup);
    map.Remap(_ageGatingText);
    map.Remap(_ageGatingErrorText);
    map.Remap(_ageGatingToggle);
    map.Remap(_ageGatingError);
}

}  // namespace ads
