/*
 * Loads the player's settings from a backend function and opens the help screen. The first
 * instance subscribes to the completed init check; each completion calls GetSettings, whose answer
 * goes through TakeSettings into the static gameSettings that other code reads. A failed answer
 * leaves the earlier settings and Done as they were.
 */
#include "backend/GameSettings.h"

#include <utility>

#include "backend/AWS.h"
#include "backend/SendObj.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "promotions/Onboarding.h"

namespace backend {

namespace log = platform::log;

void GameSettings::Awake() {
    Done = false;
    gameName = AWS::kGameName;
    if (instance && instance.get() != this) {
        // The duplicate goes at the end of the phase; it fetches nothing meanwhile.
        world().Destroy(*this);
        return;
    }
    // Only the instance that gets here subscribes, so one init check does not fetch the settings
    // once per duplicate.
    instance = this;
    platform::Ref<GameSettings> self(this);
    onUserInitChecksComplete_ = AWS::OnUserInitChecksComplete.Connect([self] {
        if (self) {
            self->GetSettings();
        }
    });
}

void GameSettings::OnDestroy() {
    onUserInitChecksComplete_.Disconnect();
}

void GameSettings::RemapReferences(const platform::CloneMap& map) {
    map.Remap(OnBoarding);
    map.Remap(helpParent);
    map.Remap(_bannerController);
}

void GameSettings::GetSettings() {
    AWS* aws = AWS::Instance;
    if (!aws) {
        log::Error("No Settings Grabbed. There is no backend client in the scene.");
        return;
    }
    // The answer arrives later, when the component may be gone; the callback tests this handle
    // before touching it.
    platform::Ref<GameSettings> self(this);
    aws->CallLambdaFunctionWithTypedCallback<settings>(
        LambdaName, SendObj{.gameName = gameName, .UID = aws->UserId()},
        [self](const std::string& error, std::optional<settings> received) {
            if (self) {
                self->TakeSettings(error, std::move(received));
            }
        });
}

void GameSettings::TakeSettings(const std::string& error, std::optional<settings> received) {
    // An error answer with an empty message still comes without a record.
    if (!error.empty() || !received) {
        log::Error("No Settings Grabbed. " + error);
        return;
    }
    log::Info("settings - {}", received->coinsPerVoucher);
    log::Info("Settings Grabbed");
    // The copy has to come before the move on the next line, which leaves received without usable
    // settings.
    gameSettingsShow = received;
    gameSettings = std::move(received);
    GrabedSettings.Raise();
    Done = true;
}

void GameSettings::ShowHelp() {
    if (!OnBoarding) {
        log::Error("no help screen template is set: the help cannot open");
        return;
    }
    platform::GameObject& screen = world().Instantiate(*OnBoarding, helpParent.get());
    auto* walkthrough = screen.GetComponent<promotions::Onboarding>();
    if (!walkthrough) {
        log::Error("the help screen template has no walkthrough: it could never close, so it goes at once");
        world().Destroy(screen);
        return;
    }
    // Hidden only after the walkthrough is found: OnClose is what brings the banner back, so an
    // earlier return must not leave it hidden.
    if (_bannerController) {
        _bannerController->SetBannerActive(false);
    }
    // Captures the banner handle rather than this, so closing the help works even if the settings
    // component has gone by then.
    walkthrough->OnClose = [banner = _bannerController] {
        if (banner) {
            banner->SetBannerActive(true);
        }
    };
}

}  // namespace backend
