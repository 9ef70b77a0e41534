#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace scenes {

// The sign-in's prompts and warnings, as templates the sign-in component opens into `layer`, and the
// screen it shows while an account is upgraded.
struct SignInScreens {
    platform::GameObject* layer;
    platform::GameObject* loginPrompt;
    platform::GameObject* guestWarning;
    platform::GameObject* facebookAccountWarning;
    platform::GameObject* logoutPrompt;
    platform::GameObject* upgradeLoadingScreen;
};

// `layer` is made under `canvas` as its last child so far, so that what is opened there covers what
// was built before it.
SignInScreens BuildSignInScreens(platform::World& world, platform::GameObject& canvas);

}  // namespace scenes
