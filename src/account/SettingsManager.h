#pragma once

#include <string>

#include "ads/Advert.h"
#include "app/values/StringVar.h"
#include "platform/device/DeviceServices.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/ui/Text.h"

namespace account {

// The settings screen: who the player is (game id), which build this is, the sign-in/sign-out
// button's label, the ad consent and the links to the game's pages. The texts are filled each time
// the screen shows, so a sign-in on another screen is seen here.
class SettingsManager : public platform::Behaviour<SettingsManager> {
  public:
    static constexpr const char* kLinkClickedEvent = "Link_Clicked";

    // ---- settings
    // The user id as shown to the player.
    platform::Ref<app::StringVar> _gameId;
    platform::Ref<platform::ui::Text> _gameIdText;
    platform::Ref<platform::ui::Text> _gameVersionText;
    platform::Ref<platform::ui::Text> _loginText;
    // May be empty: the consent buttons then log that there is nothing to ask.
    platform::Ref<Pellum::Advert> _advert;
    std::string _privacyPolicy;
    std::string _facebook;
    // {0} becomes the app's package identifier.
    std::string _playStore;
    std::string _appleStore;
    platform::device::DeviceServices* deviceServices = nullptr;

    // ---- operations for the screen's buttons
    void AdConsentPopUp();
    void ToggleAdConsent();
    void PrivacyPolicy();
    void OpenFB();
    void OpenPlayStore();
    // The store page for this device: Apple's on Apple devices, else the Android one.
    std::string StoreAddress() const;
    // Fills the three texts; run whenever the screen shows.
    void Refresh();

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void OnEnable() override { Refresh(); }

  private:
    void OpenLink(const std::string& address);
};

}  // namespace account
