/*
 * Keeps one busy overlay reachable through Instance and switches its panel on and off. A second
 * overlay destroys its own game object in Awake while the first still lives. Without a panel,
 * showing or hiding only logs an error.
 */
#include "app/loading/LoadingSpinnerController.h"

#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace app {

void LoadingSpinnerController::Awake() {
    if (Instance && Instance.get() != this) {
        world().Destroy(gameObject());
        return;
    }
    Instance = this;
}

void LoadingSpinnerController::Start() {
    Show();
}

void LoadingSpinnerController::Show() {
    SetPanelVisible(true);
}

void LoadingSpinnerController::Hide() {
    SetPanelVisible(false);
}

void LoadingSpinnerController::SetPanelVisible(bool visible) {
    if (!_panel) {
        platform::log::Error("Busy overlay on {} has no panel", name());
        return;
    }
    _panel->SetActive(visible);
}

}  // namespace app
