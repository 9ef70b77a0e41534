/*
 * Closes the help screen once, from either its button or a direct call.
 */
#include "promotions/Onboarding.h"

#include "platform/engine/World.h"

namespace promotions {

void Onboarding::Awake() {
    if (_closeButton) {
        _closeButton->onClick.AddListener(*this, [this] { CloseHelp(); });
    }
}

void Onboarding::RemapReferences(const platform::CloneMap& map) {
    map.Remap(_closeButton);
}

void Onboarding::Skip() {
    Close();
}

void Onboarding::CloseHelp() {
    Close();
}

void Onboarding::Close() {
    if (closing_) {
        return;
    }
    // Set before OnClose runs, so a handler that closes again returns at the check above.
    closing_ = true;
    if (OnClose) {
        OnClose();
    }
    world().Destroy(gameObject());
}

}  // namespace promotions
