#include "app/navigation/UiStateMachine.h"

#include <string>

#include "app/navigation/StateTransition.h"
#include "platform/engine/GameObject.h"
#include "platform/log/Log.h"

namespace app {

using platform::GameObject;

void UiStateMachine::Awake() {
    _onScreenMin = {0, 0};
    _onScreenMax = {1, 1};
    _offScreenMin_below = {0, -1};
    _offScreenMax_below = {1, 0};
    _offScreenMin_above = {0, 1};
    _offScreenMax_above = {1, 2};
}

GameObject* UiStateMachine::ChangeState(GameObject* newState) {
    GameObject* leaving = currentState();
    if (!leaving || !newState) {
        if (leaving) {
            addToHistory();
        }
        return StateMachine::ChangeState(newState);
    }

    newState->SetActive(true);
    addToHistory();

    auto* leavingTransition = leaving->GetComponent<StateTransition>();
    auto* enteringTransition = newState->GetComponent<StateTransition>();
    const bool menuToGameplay = leaving == _menuScreen.get() && newState == _gameplayScreen.get();
    const bool gameplayToMenu = leaving == _gameplayScreen.get() && newState == _menuScreen.get();

    if (menuToGameplay) {
        if (enteringTransition) {
            enteringTransition->SetStartAnchors(_offScreenMin_above, _offScreenMax_above);
        }
        if (leavingTransition) {
            leavingTransition->AnimateAnchors(_offScreenMin_below, _offScreenMax_below, _animationDuration,
                                              {});
        }
    } else if (gameplayToMenu) {
        // The menu comes back from wherever its last slide left it (below).
        if (leavingTransition) {
            leavingTransition->AnimateAnchors(_offScreenMin_above, _offScreenMax_above, _animationDuration,
                                              {});
        }
    } else {
        if (enteringTransition) {
            enteringTransition->ResetObj();
        }
        return StateMachine::ChangeState(newState);
    }

    // Without a transition on the entering screen the change is never completed: the screen shows but
    // the machine stays on the old one. The menu and gameplay screens must carry one.
    if (enteringTransition) {
        platform::Ref<UiStateMachine> self(this);
        platform::Ref<GameObject> target(newState);
        enteringTransition->AnimateAnchors(_onScreenMin, _onScreenMax, _animationDuration, [self, target] {
            // A second change made during the slide does not stop it: the slide still ends on its own
            // screen.
            if (self && target) {
                self->StateMachine::ChangeState(target.get());
            }
        });
    } else {
        platform::log::Warning("Screen {} has no StateTransition; the screen change is not completed",
                               newState->name());
    }
    return newState;
}

void UiStateMachine::addToHistory() {
    if (!writeToHistory) {
        return;
    }
    GameObject* current = currentState();
    if (!current || (!_stateHistory.empty() && _stateHistory.back() == current)) {
        return;
    }
    platform::log::Info("Adding");
    _stateHistory.emplace_back(current);
}

void UiStateMachine::GoBack() {
    if (isAnimating) {
        return;
    }
    // Screens live as long as the scene, but a destroyed one must not be returned to.
    while (!_stateHistory.empty() && !_stateHistory.back()) {
        platform::log::Warning("A screen in the history is gone; skipping it");
        _stateHistory.pop_back();
    }
    if (_stateHistory.empty()) {
        platform::log::Info("NO MORE HISTORY");
        return;
    }

    writeToHistory = false;
    GameObject* previous = _stateHistory.back().get();
    _stateHistory.pop_back();
    ChangeState(previous);
    writeToHistory = true;

    std::string line = "HISTORY: ";
    for (auto it = _stateHistory.rbegin(); it != _stateHistory.rend(); ++it) {
        if (*it) {
            line += (*it)->name();
            line += ", ";
        }
    }
    platform::log::Info(line);
}

void UiStateMachine::RemapReferences(const platform::CloneMap& map) {
    StateMachine::RemapReferences(map);
    map.Remap(_gameplayScreen);
    map.Remap(_menuScreen);
    for (auto& screen : _stateHistory) {
        map.Remap(screen);
    }
}

}  // namespace app
