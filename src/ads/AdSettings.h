#pragma once

#include <functional>
#include <string>

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace ads {

// The consent pop-up's controls: whether ads may be targeted, with the player's confirmation of the
// minimum age. The answer goes into the two preferences the ad facade reads; hiding the pop-up is what
// lets the facade start the ads.
class AdSettings : public platform::Behaviour<AdSettings> {
  public:
    static constexpr const char* kHasSeenGDPRPrefsKey = "hasSeenGDPR";
    static constexpr const char* kTargetedAdsPrefsKey = "targetedAdsEnabled";

    // The registered component; none (with an error in the log) before one has been created.
    static AdSettings* Instance();

    platform::Ref<platform::GameObject> GDPRPopup;
    std::function<void(bool)> _consentCallback;
    platform::Ref<platform::ui::Text> _ageGatingText;
    platform::Ref<platform::ui::Text> _ageGatingErrorText;
    platform::Ref<platform::ui::Toggle> _ageGatingToggle;
    platform::Ref<platform::GameObject> _ageGatingError;
    std::string _formattedAgeGate =
        "Tarrowin is a {0}+ game. Please verify that you are {0} years of age or older";
    std::string _formattedAgeGateError =
        "Tarrowin is a {0}+ game. If you do not meet this requirement, please uninstall the game";
    std::string _androidAge = "18";
    // Not used by this build: the age is the Android one everywhere.
    std::string _iosAge = "17";
    platform::PreferenceStore* preferences = nullptr;

    bool HasSeenGDPRPopup() const;
    bool TargetedAdsEnabled() const;

    // The allow and deny buttons: stored only when the age toggle is on, else the age error shows.
    void SetPreference(bool allow);
    // An answer that also reports to `_consentCallback`.
    void SetConsent(bool consent);
    // Stores the answer and closes the pop-up.
    void SetTargetedAdsEnabled(bool areEnabled);
    void CloseAgeGatingError();
    void CloseGDPRPopup();

    // Every {0} of `format` replaced by `age`.
    static std::string FormatAge(const std::string& format, const std::string& age);

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void Store(const char* key, bool value);

    static inline platform::Ref<AdSettings> _instance;
};

}  // namespace ads
