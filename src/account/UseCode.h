#pragma once

#include <string>

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace account {

// The redeem-a-code screen. The backend's reason for refusing a code is logged, never shown: the
// player sees one fixed text whatever went wrong.
class UseCode : public platform::Behaviour<UseCode> {
  public:
    static constexpr const char* kInvalidText =
        "<b>Oops! There's a problem with that code.</b>\nPlease try again.";

    // ---- settings
    platform::Ref<platform::ui::InputField> inputCode;
    platform::Ref<platform::GameObject> blankInput;
    platform::Ref<platform::GameObject> redInput;
    platform::Ref<platform::GameObject> blueInput;
    platform::Ref<platform::ui::Text> invalidReason;
    platform::Ref<platform::ui::Button> submitBtn;
    platform::Ref<platform::GameObject> validPopup;
    std::string redeemFunction = "Korvane-live-redeemCode";

    // ---- run time
    std::string code;

    void ColourChecks(const std::string& newValue);
    void SubmitCode();
    void Success();
    void Fail();

    void RemapReferences(const platform::CloneMap& map) override;
};

}  // namespace account
