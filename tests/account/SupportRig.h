#pragma once

#include <string>

#include "account/SignInRig.h"
#include "app/navigation/UiStateMachine.h"
#include "platform/ui/EventSystem.h"
#include "scenes/SceneCatalog.h"
#include "scenes/ScreenParts.h"
#include "scenes/SupportScreens.h"

namespace account::testing {

// The sign-in rig's scene with the contact form and the settings screen on a screen machine of their
// own, behind a plain menu, for a guest whose stored address is `storedEmail`.
class SupportRig : public SignInRig {
  protected:
    SupportRig() {
        preferences.SetInt("GuestLogin", 1);
        world.RegisterScene("Main", [this](platform::World& scene) {
            Build(scene);
            platform::GameObject& canvas = scenes::CreateCanvas(scene, "SupportCanvas");
            platform::GameObject& stack = scenes::CreateFullScreen(scene, "Screens", canvas);
            auto& navigation = stack.AddComponent<app::UiStateMachine>();
            platform::State& menu = scenes::CreateScreenState(scene, "Menu", stack, "Menu");
            navigation._menuScreen = menu.gameObject();
            navigation.initialState = menu.gameObject();
            support = scenes::BuildSupportScreens(scene, stack, navigation, values, device);
            support.login->onClick.AddListener([] {});
            machine = &navigation;
        });
    }

    // Opens a screen as the lobby's entry does, and lets it settle.
    void Open(platform::State& screen) {
        machine->ChangeState(&screen.gameObject());
        Frames(2);
    }
    platform::ui::EventSystem& Events() { return platform::ui::EventSystem::Of(world); }
    // Taps the object as a player would; false when something else took the tap.
    bool Tap(platform::GameObject& object) {
        platform::GameObject* hit = Events().Press(object);
        Frames();
        return hit == &object || (hit && hit->IsDescendantOf(object));
    }
    void Type(const std::string& text) {
        Events().TypeText(text);
        Frames();
    }
    void Key(platform::ui::EditKey key) {
        Events().PressKey(key);
        Frames();
    }

    scenes::SupportScreens support;
    app::UiStateMachine* machine = nullptr;
};

}  // namespace account::testing
