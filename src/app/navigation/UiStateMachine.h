#pragma once

#include <vector>

#include "platform/engine/EngineObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/StateMachine.h"

namespace app {

// The machine of the main screens. On top of the engine's machine it keeps a back history, a global
// lock on going back, and the vertical slides between the menu and the gameplay screen: to a card
// both screens slide down (the card comes in from above), back to the menu both slide up.
class UiStateMachine : public platform::Behaviour<UiStateMachine, platform::StateMachine> {
  public:
    // While set, GoBack does nothing. Card play and the cash-out form hold it; nothing here clears it.
    static inline bool isAnimating = false;

    platform::Ref<platform::GameObject> _gameplayScreen;
    platform::Ref<platform::GameObject> _menuScreen;
    float _animationDuration = 0.5f;

    // Whether a change pushes the screen being left; GoBack turns it off for its own change.
    bool writeToHistory = true;

    // Anchors normalised to the parent rectangle; set on creation, whatever the scene held.
    platform::Vector2 _onScreenMin;
    platform::Vector2 _onScreenMax;
    platform::Vector2 _offScreenMin_below;
    platform::Vector2 _offScreenMax_below;
    platform::Vector2 _offScreenMin_above;
    platform::Vector2 _offScreenMax_above;

    // Switches screens. Between the menu and the gameplay screen the machine's current state changes
    // only when the entering screen's slide has ended; until then both screens are shown.
    platform::GameObject* ChangeState(platform::GameObject* newState) override;
    // Returns to the screen on top of the history.
    void GoBack();
    // Pushes the current screen, unless it is already on top or history writing is off.
    void addToHistory();

    // Top last.
    const std::vector<platform::Ref<platform::GameObject>>& stateHistory() const { return _stateHistory; }

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void Awake() override;

  private:
    std::vector<platform::Ref<platform::GameObject>> _stateHistory;
};

}  // namespace app
