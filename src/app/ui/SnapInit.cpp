/*
 * Scrolls the list on its own object to (0, 1), or does nothing without one.
 */
#include "app/ui/SnapInit.h"

#include "platform/ui/ScrollRect.h"

namespace app {

void SnapInit::Awake() {
    if (auto* list = GetComponent<platform::ui::ScrollRect>()) {
        list->SetNormalizedPosition({0, 1});
    }
}

}  // namespace app
