/*
 * Switches screens by deactivating one object and activating another, with signals delivered
 * synchronously around each change. A State looks up its machine on first need and hands it its
 * own object, so entering through either class ends in ChangeState.
 */
#include "platform/engine/StateMachine.h"

#include "platform/log/Log.h"

namespace platform {

// Exit listeners still see the old object as the current state; entry listeners see the new one,
// already activated. Passing the current state again turns it off and on and raises both signals.
GameObject* StateMachine::ChangeState(GameObject* newState) {
    GameObject* previous = current_.get();
    if (previous) {
        previous->SetActive(false);
        onStateExited.Invoke(previous);
    }
    current_ = newState;
    if (newState) {
        // One line per screen change makes a headless run's log read like what the player saw.
        log::Debug("{}: {} -> {}", gameObject().name(), previous ? previous->name() : "(none)",
                   newState->name());
        newState->SetActive(true);
        onStateEntered.Invoke(newState);
    }
    return newState;
}

void StateMachine::Exit() {
    GameObject* previous = current_.get();
    // Cleared first, so exit listeners find no current state here, unlike in ChangeState.
    current_.reset();
    if (previous) {
        log::Debug("{}: {} left", gameObject().name(), previous->name());
        previous->SetActive(false);
        onStateExited.Invoke(previous);
    }
}

void StateMachine::Start() {
    if (initialState && !current_) {
        ChangeState(initialState.get());
    }
}

void StateMachine::RemapReferences(const CloneMap& map) {
    map.Remap(initialState);
    map.Remap(current_);
}

StateMachine* State::Machine() {
    if (!machine) {
        if (GameObject* parent = gameObject().parent()) {
            machine = parent->GetComponentInParent<StateMachine>();
        }
    }
    return machine.get();
}

void State::Enter() {
    if (StateMachine* owner = Machine()) {
        owner->ChangeState(&gameObject());
    } else {
        log::Error("State {} has no state machine", name());
    }
}

void State::Exit() {
    // A state that has already been replaced must not close its successor.
    if (StateMachine* owner = Machine(); owner && owner->currentState() == &gameObject()) {
        owner->Exit();
    }
}

bool State::IsCurrent() const {
    return machine && machine->currentState() == &gameObject();
}

}  // namespace platform
