#pragma once

#include <string>

#include "account/ContactForm.h"
#include "account/SettingsManager.h"
#include "app/navigation/UiStateMachine.h"
#include "app/values/ValueAssets.h"
#include "platform/device/DeviceServices.h"
#include "platform/engine/StateMachine.h"
#include "platform/engine/World.h"
#include "platform/ui/InputField.h"

namespace scenes {

// A text input of the theme: a rounded box whose label scrolls inside it, with a muted hint while
// it is empty. A multi-line input wraps its text instead and starts at the top.
platform::ui::InputField& CreateTextInput(platform::World& world, const char* name,
                                          platform::GameObject& parent, std::string hint,
                                          platform::Vector2 anchor, platform::Vector2 size,
                                          bool multiLine = false);

// The addresses the settings screen's links open, on the project's own site; the privacy policy
// there is docs/privacy-policy.md.
struct SupportLinks {
    std::string privacyPolicy = "https://tarrowin.example/privacy-policy";
    std::string facebook = "https://tarrowin.example/community";
    // {0} is the app's package identifier.
    std::string playStore = "https://tarrowin.example/download/android?id={0}";
    std::string appleStore = "https://tarrowin.example/download/ios";
};

// Two screens of the main screen machine, each left with its Back button:
//   Contact    the contact form (ContactForm): reply address, reason, message, the FAQ confirmation,
//              the send button, and over them the confirmation pop-up (Contact/SentPopup)
//   Settings   the game id, the version, the sign-in/sign-out button, the ad consent button and the
//              three links (SettingsManager)
struct SupportScreens {
    platform::State* contact = nullptr;
    platform::State* settings = nullptr;
    account::ContactForm* form = nullptr;
    account::SettingsManager* manager = nullptr;
    // The sign-in/sign-out button, which the sign-in component answers.
    platform::ui::Button* login = nullptr;
};
SupportScreens BuildSupportScreens(platform::World& world, platform::GameObject& screens,
                                   app::UiStateMachine& machine, app::ValueAssets& values,
                                   platform::device::DeviceServices& device, const SupportLinks& links = {});

}  // namespace scenes
