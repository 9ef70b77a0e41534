/*
 * Asks the backend two questions when the user's init checks are complete: which friends' rewards
 * are due, and whether this player has redeemed a code. Both requests carry the player's id from
 * FacebookController. The reward answer updates the wallet through an event and opens the pop-up
 * through ShowReward, while the status answer only sets the static usedCode, which other screens
 * read.
 */
#include "account/NewReferralsCheck.h"

#include <string>

#include "account/CodeUseStatus.h"
#include "account/FacebookController.h"
#include "account/JustFbid.h"
#include "account/ReferalCodeMessage.h"
#include "account/ReferalCodeResponse.h"
#include "app/events/WalletAmountsChangedEvent.h"
#include "backend/AWS.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/log/LogMask.h"

namespace account {

void NewReferralsCheck::Awake() {
    // In this order: the rewards first, then the status.
    inviteCheck_ =
        backend::AWS::OnUserInitChecksComplete.Connect([self = platform::Ref<NewReferralsCheck>(this)] {
            if (self) {
                self->CheckInviteCodeWasUsed();
            }
        });
    statusCheck_ =
        backend::AWS::OnUserInitChecksComplete.Connect([self = platform::Ref<NewReferralsCheck>(this)] {
            if (self) {
                self->CheckCodeUsedStatus();
            }
        });
}

void NewReferralsCheck::OnDestroy() {
    inviteCheck_.Disconnect();
    statusCheck_.Disconnect();
}

// Every failure path, whether no client, an error or an empty answer, leaves usedCode false, so
// the player then counts as not having redeemed a code.
void NewReferralsCheck::CheckCodeUsedStatus() {
    backend::AWS* aws = backend::AWS::Instance;
    JustFbid payload{.FBid = FacebookController::FBid()};
    platform::log::Info("{}", platform::log::MaskPayload(platform::json::WriteGeneral(payload)));
    if (aws == nullptr) {
        platform::log::Error("status code failed no backend client");
        usedCode = false;
        return;
    }
    // The callback captures nothing, since it writes only the static flag; the answer still counts
    // when the component is gone.
    aws->CallLambdaFunctionWithTypedCallback<CodeUseStatus>(
        statusFunction, payload, [](const std::string& err, std::optional<CodeUseStatus> status) {
            if (!err.empty() || !status) {
                platform::log::Error("status code failed {}", err);
                usedCode = false;
                return;
            }
            usedCode = status->HasUsedCode;
        });
}

void NewReferralsCheck::CheckInviteCodeWasUsed() {
    backend::AWS* aws = backend::AWS::Instance;
    ReferalCodeMessage payload{.RefererUID = FacebookController::FBid()};
    platform::log::Info("{}", platform::log::MaskPayload(platform::json::WriteGeneral(payload)));
    if (aws == nullptr) {
        platform::log::Error("code_ Fail");
        return;
    }
    aws->CallLambdaFunctionWithTypedCallback<ReferalCodeResponse>(
        rewardsFunction, payload,
        [self = platform::Ref<NewReferralsCheck>(*this)](const std::string& err,
                                                         std::optional<ReferalCodeResponse> answer) {
            if (!err.empty() || !answer) {
                platform::log::Error("code_ Fail {}", err);
                return;
            }
            platform::log::Info("code_ Success");
            // With no unclaimed rewards there is neither a wallet event nor a pop-up.
            if (answer->UnclaimedRewardCount <= 0) {
                return;
            }
            // The event does not depend on the component, so the wallet is updated even if this
            // object was destroyed during the call. Only the pop-up needs it alive.
            EventCallbacks::WalletAmountsChangedEvent(answer->coins, answer->money).FireEvent();
            if (self) {
                self->ShowReward(answer->UnclaimedRewardCount);
            }
        });
}

// Works on the digits without their sign, so that a minus does not shift the grouping; the sign is
// put in front at the end. Zero gives "+0".
std::string NewReferralsCheck::TokensText(long long tokens) {
    std::string digits = std::to_string(tokens < 0 ? -tokens : tokens);
    std::string grouped;
    for (size_t index = 0; index < digits.size(); ++index) {
        // A comma goes before a digit when the digits left, this one included, are a multiple of
        // three. For 1234567 that is at index 1 (six left) and index 4 (three left), giving
        // 1,234,567. The test for index 0 keeps 200000 from starting with a comma.
        if (index > 0 && (digits.size() - index) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[index];
    }
    return (tokens < 0 ? "-" : "+") + grouped;
}

void NewReferralsCheck::ShowReward(int count) {
    if (amountOfPeople) {
        amountOfPeople->text = count == 1 ? oneUsedCodeText : multipleUsedCodeText;
    }
    if (amountOfTokens) {
        // Widened before multiplying: from 21,475 friends on, the product exceeds 2,147,483,647
        // and would overflow a 32-bit int.
        amountOfTokens->text = TokensText(static_cast<long long>(count) * kTokensPerFriend);
    }
    if (backend::AWS* aws = backend::AWS::Instance) {
        aws->RecordEvent("Codes", "Tokens_Collected", static_cast<float>(count),
                         std::string("Friends used code"));
    }
    // Entered last, when both texts are already filled.
    if (_claimReferal) {
        _claimReferal->Enter();
    }
}

}  // namespace account
