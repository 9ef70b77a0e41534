/*
 * Enrols an element with the world's layout system on enable and withdraws it on disable.
 */
#include "platform/ui/LayoutElement.h"

#include "platform/engine/World.h"
#include "platform/ui/LayoutSystem.h"

namespace platform::ui {

void LayoutElement::OnEnable() {
    LayoutSystem::Of(world()).Add(*this);
}

void LayoutElement::OnDisable() {
    // Without a layout system there is nothing to leave.
    if (LayoutSystem* system = world().GetSystem<LayoutSystem>()) {
        system->Remove(*this);
    }
}

}  // namespace platform::ui
