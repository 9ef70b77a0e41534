#pragma once

#include <optional>
#include <string>

#include "ads/BannerController.h"
#include "backend/settings.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Signal.h"

namespace backend {

// Fetches the player's game settings each time the server init check completes and keeps the last
// ones for everyone to read; opens the help screen.
class GameSettings : public platform::Behaviour<GameSettings> {
  public:
    static inline platform::Ref<GameSettings> instance;
    static inline std::string gameName = "tarrowin";
    // The last settings received; none before.
    static inline std::optional<settings> gameSettings;
    // Raised when settings arrive, before Done is set: its handlers still see Done false.
    static inline platform::StaticEvent<> GrabedSettings;
    // Settings have been received; false again whenever a settings component is created.
    static inline bool Done = false;

    // ---- settings
    std::string LambdaName = "Korvane-GetSettings";
    // The help screen's template; its root holds the walkthrough component.
    platform::Ref<platform::GameObject> OnBoarding;
    // Where the help screen appears (the canvas).
    platform::Ref<platform::GameObject> helpParent;
    // Hidden while the help screen is open; none: there is no banner to hide.
    platform::Ref<ads::BannerController> _bannerController;

    // ---- run time
    // A copy of the last settings, for inspection.
    std::optional<settings> gameSettingsShow;

    void GetSettings();
    // The settings' text without the ad schedule entries and trigger rules that lack a member or
    // have one of the wrong type, each skipped with a logged warning, so the rest still work.
    static std::string WithoutBadAdEntries(const std::string& text);
    // Opens the help screen from OnBoarding, with the banner hidden until it closes.
    void ShowHelp();
    // Forgets that settings arrived, for testing the loading gate.
    void TestBreak() { Done = false; }

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void TakeSettings(const std::string& error, std::optional<settings> received);

    platform::Connection onUserInitChecksComplete_;
};

}  // namespace backend
