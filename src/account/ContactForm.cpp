/*
 * Collects an address, a reason, a message and a tick for the FAQs, and sends them through a
 * backend function. Each change handler checks its own input and records the verdict in a flag,
 * while Update keeps the send button in step with ReadyToSend. OnEnable resets flags and widgets
 * together, and the reply to a send ends in EmailSentReturn, which opens the popup on success.
 */
#include "account/ContactForm.h"

#include "account/FacebookController.h"
#include "account/SendEmailObj.h"
#include "backend/AWS.h"
#include "platform/log/Log.h"
#include "platform/text/EmailAddress.h"

namespace account {

void ContactForm::OnEnable() {
    email = _email ? _email->Value() : std::string();
    if (emailInput) {
        // Without notice: the stored address is the player's own and is taken as it is.
        emailInput->SetTextWithoutNotify(email);
    }
    emailValid = !email.empty();
    validReason = false;
    readFAQs = false;
    inputMessage = false;
    // The widgets start over too, so that what they show agrees with the flags.
    if (reasonsDropdown) {
        reasonsDropdown->SetValueWithoutNotify(0);
    }
    if (messageInput) {
        messageInput->SetTextWithoutNotify("");
    }
    if (faqToggle) {
        faqToggle->SetIsOnWithoutNotify(false);
    }
    if (popup) {
        popup->SetActive(false);
    }
    // Sets the button from the fresh flags at once, not from its state before the reset.
    Update();
}

void ContactForm::Update() {
    if (sendBtn) {
        sendBtn->SetInteractable(ReadyToSend());
    }
}

void ContactForm::OnEmailChanged(const std::string& newValue) {
    if (platform::text::IsEmailAddress(newValue)) {
        emailValid = true;
        email = newValue;
    } else {
        // The last accepted address stays in email, so its value means nothing for the current
        // input unless emailValid is true.
        emailValid = false;
    }
}

void ContactForm::OnDropDownChanged(int value) {
    // Entry 0 is what OnEnable resets to and is no reason. With four options, 1 to 3 are accepted
    // and 4 is out of range.
    if (value < 1 || !reasonsDropdown || value >= static_cast<int>(reasonsDropdown->options.size())) {
        validReason = false;
        return;
    }
    reason = reasonsDropdown->options[static_cast<size_t>(value)].text;
    validReason = true;
}

void ContactForm::OnMessageChanged(const std::string& newValue) {
    // Two characters at least, counted as the player sees them, not in bytes.
    int characters = 0;
    for (char byte : newValue) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "é" is two bytes but
        // counts once, so it is too short alone, while "éa" passes.
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) {
            ++characters;
        }
    }
    if (characters < 2) {
        inputMessage = false;
        return;
    }
    inputMessage = true;
    message = newValue;
}

void ContactForm::OnToggleChange(bool newValue) {
    readFAQs = newValue;
}

void ContactForm::SendEmail() {
    // Checked again because the button shows the state of the last Update, and an input may have
    // changed since.
    if (!ReadyToSend()) {
        return;
    }
    platform::log::Info("Send Email");
    backend::AWS* aws = backend::AWS::Instance;
    if (aws == nullptr) {
        EmailSentReturn("no backend client");
        return;
    }
    SendEmailObj payload{
        .FBid = FacebookController::FBid(), .email = email, .subject = reason, .body = message};
    aws->CallLambdaFunctionWithCallback(sendEmailFunction, payload,
                                        [self = platform::Ref<ContactForm>(*this)](const std::string& err) {
                                            // The reply can arrive after the form is gone, so the
                                            // reference is tested before use.
                                            if (self) {
                                                self->EmailSentReturn(err);
                                            }
                                        });
}

void ContactForm::EmailSentReturn(const std::string& err) {
    if (!err.empty()) {
        platform::log::Error("Contact - the message was not sent: {}", err);
        return;
    }
    if (popup) {
        popup->SetActive(true);
    }
}

void ContactForm::RemapReferences(const platform::CloneMap& map) {
    // Without this a cloned form could go on driving the original's widgets.
    map.Remap(sendBtn);
    map.Remap(reasonsDropdown);
    map.Remap(emailInput);
    map.Remap(messageInput);
    map.Remap(faqToggle);
    map.Remap(popup);
}

}  // namespace account
