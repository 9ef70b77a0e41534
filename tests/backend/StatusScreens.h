#pragma once

#include <string>

#include "platform/engine/StateMachine.h"
#include "platform/engine/World.h"

namespace backend_test {

// A screen state machine with the servers-down, update-required and offline screens, all hidden.
struct StatusScreens {
    explicit StatusScreens(platform::World& world)
        : machine(world.CreateObject("Screens").AddComponent<platform::StateMachine>()),
          serversDown(Screen(world, "ServersDown")),
          updateVersion(Screen(world, "UpdateVersion")),
          offline(Screen(world, "Offline")),
          lobby(Screen(world, "Lobby")) {}

    // The name of the screen showing, or "" when none is.
    std::string Showing() const {
        platform::GameObject* current = machine.currentState();
        return current ? current->name() : "";
    }

    platform::StateMachine& machine;
    platform::State& serversDown;
    platform::State& updateVersion;
    platform::State& offline;
    platform::State& lobby;

  private:
    platform::State& Screen(platform::World& world, const char* name) {
        platform::GameObject& object = world.CreateObject(name, &machine.gameObject());
        object.SetActive(false);
        platform::State& state = object.AddComponent<platform::State>();
        state.machine = machine;
        return state;
    }
};

}  // namespace backend_test
