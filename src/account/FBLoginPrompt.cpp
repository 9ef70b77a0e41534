/*
 * Sets the visibility of the sign-in buttons from the game's status on every late update and shows
 * or hides an error text on request, skipping references that are not set.
 */
#include "account/FBLoginPrompt.h"

#include "backend/GameStatusChecker.h"
#include "platform/engine/GameObject.h"

namespace account {

namespace {

void Show(const platform::Ref<platform::ui::Button>& button, bool visible) {
    if (button) {
        button->gameObject().SetActive(visible);
    }
}

}  // namespace

void FBLoginPrompt::LateUpdate() {
    const bool gameUp = backend::GameStatusChecker::gameUp;
    Show(LoginBtn, gameUp);
    Show(GuestLoginBtn, gameUp);
    // With the game up but Apple sign-in not allowed, the other two buttons show and this one
    // stays hidden.
    Show(AppleLoginBtn, gameUp && backend::GameStatusChecker::AllowAppleLogin);
}

void FBLoginPrompt::ShowError(const std::string& error) {
    if (!ErrorText) {
        return;
    }
    ErrorText->text = error;
    ErrorText->gameObject().SetActive(true);
}

void FBLoginPrompt::HideError() {
    if (ErrorText) {
        ErrorText->gameObject().SetActive(false);
    }
}

void FBLoginPrompt::RemapReferences(const platform::CloneMap& map) {
    map.Remap(LoginBtn);
    map.Remap(AppleLoginBtn);
    map.Remap(GuestLoginBtn);
    map.Remap(ErrorText);
}

}  // namespace account
