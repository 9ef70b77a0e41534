/*
 * Sends the code a player typed to the backend as a referral claim and puts the screen into its
 * success or failure state. ColourChecks follows the typed length, SubmitCode starts the call, and
 * the reply ends in Success or Fail. The reply comes back through a callback that may outlive the
 * screen, so the screen is touched only while its Ref still holds. The wallet event and the
 * used-code flag do not depend on the screen and are set either way.
 */
#include "account/UseCode.h"

#include "account/FacebookController.h"
#include "account/NewReferralsCheck.h"
#include "account/ReferralClaim.h"
#include "account/ReferralResponse.h"
#include "app/events/WalletAmountsChangedEvent.h"
#include "backend/AWS.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace account {

// The length comes from the field itself, so the argument is ignored and callers may pass
// anything. One mark shows at a time: blank at 0, red for 1 to 6, blue from 7. A missing field
// counts as length 0.
void UseCode::ColourChecks(const std::string& /*newValue*/) {
    const size_t length = inputCode ? inputCode->text().size() : 0;
    if (submitBtn) {
        submitBtn->SetInteractable(length > 5);
    }
    if (blueInput) {
        blueInput->SetActive(length >= 7);
    }
    if (redInput) {
        redInput->SetActive(length >= 1 && length <= 6);
    }
    if (blankInput) {
        blankInput->SetActive(length == 0);
    }
}

void UseCode::SubmitCode() {
    if (invalidReason) {
        invalidReason->text.clear();
    }
    code = inputCode ? inputCode->text() : std::string();
    backend::AWS* aws = backend::AWS::Instance;
    if (aws == nullptr) {
        platform::log::Error("code check. error string: no backend client");
        Fail();
        return;
    }
    ReferralClaim payload{.RefererUID = code, .RefereeUID = FacebookController::FBid()};
    // Success needs both an empty error and a parsed answer; an empty error without an answer
    // takes the failure path.
    aws->CallLambdaFunctionWithTypedCallback<ReferralResponse>(
        redeemFunction, payload,
        [self = platform::Ref<UseCode>(*this)](const std::string& err,
                                               std::optional<ReferralResponse> answer) {
            if (err.empty() && answer) {
                platform::log::Info("code_ Success");
                EventCallbacks::WalletAmountsChangedEvent(answer->coins, answer->money).FireEvent();
                NewReferralsCheck::usedCode = true;
                if (self) {
                    if (self->invalidReason) {
                        self->invalidReason->text.clear();
                    }
                    self->Success();
                }
                return;
            }
            platform::log::Error("code check. error string: {}", err);
            if (self) {
                if (self->invalidReason) {
                    self->invalidReason->text = kInvalidText;
                }
                self->Fail();
            }
        });
}

void UseCode::Success() {
    NewReferralsCheck::usedCode = true;
    if (submitBtn) {
        world().Destroy(submitBtn->gameObject());
    }
    if (validPopup) {
        validPopup->SetActive(true);
    }
}

void UseCode::Fail() {
    if (inputCode) {
        // The text is replaced without a change notice, so ColourChecks has to be called by hand
        // to bring back the blank mark.
        inputCode->SetTextWithoutNotify("");
    }
    ColourChecks("");
    if (submitBtn) {
        // ColourChecks has just switched the button off for the empty field, so this must come
        // after it to leave the button usable.
        submitBtn->SetInteractable(true);
    }
    if (invalidReason) {
        invalidReason->text = kInvalidText;
        invalidReason->gameObject().SetActive(true);
    }
}

void UseCode::RemapReferences(const platform::CloneMap& map) {
    map.Remap(inputCode);
    map.Remap(blankInput);
    map.Remap(redInput);
    map.Remap(blueInput);
    map.Remap(invalidReason);
    map.Remap(submitBtn);
    map.Remap(validPopup);
}

}  // namespace account
