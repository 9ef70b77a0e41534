/*
 * Turns static events and readiness flags of other subsystems into a progress bar, a status text
 * and one final ready signal. The events only move the bar; the decision to finish comes from
 * Update, which polls the flags while the loading screen is visible. Update also refreshes start_
 * whenever a named step is missing, and checkTime measures the stall from that moment. Finish runs
 * as a coroutine guarded by finishing_, so frames that pass during its wait do not start it again.
 */
#include "app/loading/LoadingController.h"

#include <algorithm>

#include "account/FacebookController.h"
#include "backend/AWS.h"
#include "backend/GameSettings.h"
#include "backend/GameStatusChecker.h"
#include "cards/SlotMenuController.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/text/NumberFormat.h"

namespace app {

void LoadingController::Awake() {
    finishing_ = false;
    onInitComplete_ = account::FacebookController::OnInitComplete.Connect([this] { StartLoading(); });
    onUserInitChecksComplete_ = backend::AWS::OnUserInitChecksComplete.Connect([this] { Loading(); });
    onGrabedSettings_ = backend::GameSettings::GrabedSettings.Connect([this] { Loading(); });
    onStateRecived_ = cards::SlotMenuController::OnStateRecived.Connect([this] { Loading(); });
    start_ = Now();
}

// The events are static and their handlers capture this, so they are disconnected at destruction
// instead of whenever the component's memory is released.
void LoadingController::OnDestroy() {
    onInitComplete_.Disconnect();
    onUserInitChecksComplete_.Disconnect();
    onGrabedSettings_.Disconnect();
    onStateRecived_.Disconnect();
}

void LoadingController::StartLoading() {
    ShowProgress(0);
    if (loadingScreen) {
        loadingScreen->SetActive(true);
    } else {
        platform::log::Error("LoadingController on {} has no loading screen", name());
    }
}

void LoadingController::Loading() {
    // Three readiness events take the bar from 0 through 20 and 40 to 60; the jump to 100 is left
    // to Finish.
    ShowProgress(progressValue_ + kProgressPerStep);
}

bool LoadingController::GameLoaded() {
    return account::FacebookController::IsInitComplete && backend::AWS::userInitChecksComplete &&
           backend::GameSettings::Done && cards::SlotMenuController::userInfoIsDone &&
           backend::GameStatusChecker::gameUp;
}

// The order of the tests decides which text shows when several flags are missing: the earliest one
// wins.
const char* LoadingController::MissingStep() {
    if (!account::FacebookController::IsInitComplete) {
        return "Setting up...";
    }
    if (!backend::AWS::userInitChecksComplete) {
        return "Connecting to server";
    }
    if (!backend::GameSettings::Done) {
        return "Checking Settings";
    }
    if (!cards::SlotMenuController::userInfoIsDone) {
        return "Loading Whirl-Round";
    }
    return nullptr;
}

void LoadingController::checkTime() {
    // If start_ was last refreshed at 100 s, the guard still waits at 160 s exactly and acts on
    // the first check after that.
    if (Now() - start_ <= kStallSeconds) {
        return;
    }
    if (!notLoading) {
        platform::log::Error("LoadingController on {} has no not-loading screen", name());
        return;
    }
    // Entered once: entering the screen it already shows would only churn its hooks every frame.
    if (!notLoading->IsCurrent()) {
        platform::log::Warning("Loading stalled for more than {} s waiting for the game status",
                               kStallSeconds);
        notLoading->Enter();
    }
}

void LoadingController::Update() {
    if (!loadingScreen || !loadingScreen->activeInHierarchy()) {
        return;
    }
    checkTime();
    gameReady = GameLoaded();
    if (!gameReady) {
        // With only the game status missing the text keeps its last value and the guard runs on.
        if (const char* step = MissingStep()) {
            if (doingText) {
                doingText->text = step;
            }
            start_ = Now();
        }
    } else if (!finishing_) {
        StartCoroutine(Finish());
    }
}

platform::Routine LoadingController::Finish() {
    // Set before the wait below, and cleared only in Awake, so Update starts this routine once
    // even if the loading screen is shown again.
    finishing_ = true;
    ShowProgress(kProgressDone);
    if (doingText) {
        doingText->text = "Finishing Up";
    }
    platform::log::Info("Game ready");
    // Listeners run while the loading screen still covers the scene; it is hidden only after the
    // short wait.
    OnGameReady.Raise();
    co_await platform::WaitForSeconds(kFinishingSeconds);
    // Tested again because the screen may have been destroyed during the wait.
    if (loadingScreen) {
        loadingScreen->SetActive(false);
    }
    if (backend::AWS* aws = backend::AWS::Instance) {
        aws->RecordEvent("Lobby", "Lobby_Ready");
    } else {
        platform::log::Warning("No backend client: the event Lobby / Lobby_Ready is not recorded");
    }
}

void LoadingController::ShowProgress(float value) {
    progressValue_ = std::clamp(value, 0.0f, kProgressDone);
    if (progress) {
        progress->SetValue(progressValue_);
        // The value is read back so that the text and the next step build on what the slider
        // actually holds, should it adjust the value it was given.
        progressValue_ = progress->value();
    }
    if (progressText) {
        progressText->text = platform::text::FormatGeneral(progressValue_) + "%";
    }
}

double LoadingController::Now() const {
    return world().time().realtimeAsDouble();
}

// Points a clone at its own copies of the screen parts, so it does not drive the original's.
void LoadingController::RemapReferences(const platform::CloneMap& map) {
    map.Remap(loadingScreen);
    map.Remap(progress);
    map.Remap(progressText);
    map.Remap(doingText);
    map.Remap(notLoading);
}

}  // namespace app
