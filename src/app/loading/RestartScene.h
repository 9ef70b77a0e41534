#pragma once

#include "platform/engine/Component.h"

namespace app {

// Starts the main scene afresh: on a button's request, or when the app comes back after more than an
// hour in the background, when the day's state the scene holds is likely stale.
class RestartScene : public platform::Behaviour<RestartScene> {
  public:
    static constexpr double kBackgroundSecondsBeforeReload = 3600;

    // Real seconds since the app started, when it last lost focus (or when this component started).
    float timeBackground = 0;

    // Reloads the active scene by its build index, replacing everything loaded.
    void restart();

  protected:
    void Start() override;
    void OnApplicationFocus(bool hasFocus) override;
};

}  // namespace app
