#include "app/loading/RestartScene.h"

#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace app {

void RestartScene::restart() {
    platform::World& game = world();
    platform::log::Info("Restarting scene {}", game.activeSceneName());
    game.LoadScene(game.activeSceneBuildIndex());
}

void RestartScene::Start() {
    timeBackground = world().time().realtimeSinceStartup();
}

void RestartScene::OnApplicationFocus(bool hasFocus) {
    const platform::Time& clock = world().time();
    if (!hasFocus) {
        timeBackground = clock.realtimeSinceStartup();
        return;
    }
    // The stored moment is a float; the clock is read at full precision so that exactly an hour away
    // is not counted as more.
    if (clock.realtimeAsDouble() - static_cast<double>(timeBackground) > kBackgroundSecondsBeforeReload) {
        platform::log::Info("Back after more than {} s in the background", kBackgroundSecondsBeforeReload);
        restart();
    }
}

}  // namespace app
