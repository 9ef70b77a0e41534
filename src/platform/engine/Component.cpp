/*
 * Switches a component on or off and passes its routines to the world's scheduler, with the
 * component as their owner.
 */
#include "platform/engine/Component.h"

#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace platform {

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    // The flag changes even when the checks below stop the hooks, so a component can be switched
    // off before it has awoken.
    enabled_ = enabled;
    if (!owner_ || destroyed_ || !awoken_ || !owner_->activeInHierarchy()) {
        return;
    }
    if (enabled) {
        owner_->world().EnableComponent(*this);
    } else {
        owner_->world().DisableComponent(*this);
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    // The component's own enabled flag is not tested, so a disabled component on an active object
    // can still start routines.
    if (!owner_ || destroyed_ || !owner_->activeInHierarchy()) {
        log::Error("Cannot start a routine on {}: the object is inactive",
                   owner_ ? owner_->name() : std::string("a detached component"));
        return {};
    }
    return owner_->world().routines().Start(std::move(routine), this);
}

void Component::StopCoroutine(RoutineHandle handle) {
    if (owner_) {
        owner_->world().routines().Stop(handle);
    }
}

void Component::StopAllCoroutines() {
    if (owner_) {
        owner_->world().routines().StopAllOf(this);
    }
}

}  // namespace platform
