/*
 * Writes opacity and touch blocking every frame from the button's flag, so values set on the group
 * elsewhere last only until the next update.
 */
#include "app/ui/SetCanvasByButtonInteractable.h"

#include "platform/ui/CanvasGroup.h"

namespace app {

void SetCanvasByButtonInteractable::Update() {
    auto* group = GetComponent<platform::ui::CanvasGroup>();
    if (group == nullptr || !_btn) {
        return;
    }
    const bool interactable = _btn->interactable();
    group->alpha = interactable ? _activeAlpha : _inactiveAlpha;
    group->blocksRaycasts = interactable || _blocksOnInactive;
}

}  // namespace app
