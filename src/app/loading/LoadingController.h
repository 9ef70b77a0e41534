#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Signal.h"
#include "platform/engine/StateMachine.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace app {

// The loading gate of the main scene: covers the screen from sign-in until every readiness flag of
// the other subsystems is set, shows which step is still missing, then raises OnGameReady and steps
// aside. When everything but the game status is ready and that never comes, it gives up after a
// minute and shows the not-loading screen.
class LoadingController : public platform::Behaviour<LoadingController> {
  public:
    static constexpr double kStallSeconds = 60;
    static constexpr double kFinishingSeconds = 0.2;
    static constexpr float kProgressPerStep = 20;
    static constexpr float kProgressDone = 100;

    // Raised once when loading finishes.
    static inline platform::StaticEvent<> OnGameReady;
    // All readiness flags are set; recomputed every frame while the loading screen is visible and left
    // at its last value afterwards.
    static inline bool gameReady = false;

    platform::Ref<platform::GameObject> loadingScreen;
    // Range 0 to 100.
    platform::Ref<platform::ui::Slider> progress;
    // The bar's value followed by "%".
    platform::Ref<platform::ui::Text> progressText;
    // The step still missing.
    platform::Ref<platform::ui::Text> doingText;
    // Entered by the stall guard.
    platform::Ref<platform::State> notLoading;

    // Sign-in has completed: the bar starts at 0 and the loading screen shows.
    void StartLoading();
    // One of the three readiness events after sign-in: the bar grows by 20.
    void Loading();
    // True when all five readiness flags are set.
    static bool GameLoaded();
    // The stall guard: enters the not-loading screen once more than a minute has passed since the
    // last frame in which one of the first four steps was still missing.
    void checkTime();

    bool finishing() const { return finishing_; }

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    platform::Routine Finish();
    void ShowProgress(float value);
    // The status text for the first missing flag, or null when only the game status is missing.
    static const char* MissingStep();
    // The gate's local clock: the world's real-time clock, which counts time in the background and
    // runs on the virtual clock in headless runs and tests.
    double Now() const;

    bool finishing_ = false;
    double start_ = 0;
    float progressValue_ = 0;
    platform::Connection onInitComplete_;
    platform::Connection onUserInitChecksComplete_;
    platform::Connection onGrabedSettings_;
    platform::Connection onStateRecived_;
};

}  // namespace app
