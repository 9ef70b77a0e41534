#pragma once

#include <string>

#include "app/values/StringVar.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Toggle.h"

namespace account {

// The form that writes to support: a reply address, a reason from the list, a message and the
// player's word that the frequently asked questions were read. Sending is possible only while all
// four are good, so an incomplete message never leaves the phone.
class ContactForm : public platform::Behaviour<ContactForm> {
  public:
    // ---- settings
    platform::Ref<platform::ui::Button> sendBtn;
    // The first option is a prompt, not a reason.
    platform::Ref<platform::ui::Dropdown> reasonsDropdown;
    platform::Ref<platform::ui::InputField> emailInput;
    // Optional: emptied with the other fields each time the form is shown.
    platform::Ref<platform::ui::InputField> messageInput;
    platform::Ref<platform::ui::Toggle> faqToggle;
    // The player's stored address, which fills the form.
    platform::Ref<app::StringVar> _email;
    // Shown once the backend took the message.
    platform::Ref<platform::GameObject> popup;
    std::string sendEmailFunction = "SendContactUsEmail";

    // ---- run time
    bool emailValid = false;
    bool validReason = false;
    bool readFAQs = false;
    bool inputMessage = false;
    std::string message;
    std::string reason;
    std::string email;

    // ---- operations for the form's widgets
    void OnEmailChanged(const std::string& newValue);
    void OnDropDownChanged(int value);
    void OnMessageChanged(const std::string& newValue);
    void OnToggleChange(bool newValue);
    void SendEmail();
    void EmailSentReturn(const std::string& err);

    bool ReadyToSend() const { return emailValid && validReason && readFAQs && inputMessage; }

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void OnEnable() override;
    void Update() override;
};

}  // namespace account
