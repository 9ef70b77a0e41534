#pragma once

#include <string>

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace account {

// The first-start sign-in prompt. Its buttons show only while the game may be played, so that nobody
// signs in to a game that is down or needs an update; the sign-in component gives them their actions.
class FBLoginPrompt : public platform::Behaviour<FBLoginPrompt> {
  public:
    platform::Ref<platform::ui::Button> LoginBtn;
    platform::Ref<platform::ui::Button> AppleLoginBtn;
    platform::Ref<platform::ui::Button> GuestLoginBtn;
    // Hidden until an error is shown.
    platform::Ref<platform::ui::Text> ErrorText;

    void ShowError(const std::string& error);
    void HideError();

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    // After the frame's updates, so that the status check of this frame is already seen.
    void LateUpdate() override;
};

}  // namespace account
