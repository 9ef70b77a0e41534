#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Signal.h"

namespace platform {

// Screens as states: at most one state object is active, and changing state switches which one is
// visible. Derived machines (navigation with history, popups) override ChangeState.
class StateMachine : public Behaviour<StateMachine> {
  public:
    GameObject* currentState() const { return current_.get(); }

    // Deactivates the current state's object, activates the new one, makes it current and returns it.
    virtual GameObject* ChangeState(GameObject* newState);
    // Leaves the current state without entering another.
    virtual void Exit();

    // Entered first so that a machine shows a screen from the start; optional.
    Ref<GameObject> initialState;

    Signal<GameObject*> onStateEntered;
    Signal<GameObject*> onStateExited;

    void RemapReferences(const CloneMap& map) override;

  protected:
    void Start() override;

    Ref<GameObject> current_;
};

// Marks a screen object as a state of a machine, and enters or leaves it.
class State : public Behaviour<State> {
  public:
    // The machine; found among the parents when not set.
    Ref<StateMachine> machine;

    void Enter();
    void Exit();
    bool IsCurrent() const;

    void RemapReferences(const CloneMap& map) override { map.Remap(machine); }

  private:
    StateMachine* Machine();
};

}  // namespace platform
