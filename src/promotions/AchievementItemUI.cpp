/*
 * Shows one achievement as a row and carries out its two actions, opening a link and claiming the
 * reward. Init copies the data in and redraws. A link click marks the row, so that the next time
 * the app regains focus the controller is asked for a fresh list. A successful claim marks the
 * copy as claimed, redraws the row and announces the new wallet amounts.
 */
#include "promotions/AchievementItemUI.h"

#include <charconv>

#include <fmt/format.h>

#include "account/FacebookController.h"
#include "app/events/WalletAmountsChangedEvent.h"
#include "backend/AWS.h"
#include "platform/log/Log.h"
#include "promotions/AchievementsClaim.h"
#include "promotions/AchievementsController.h"
#include "wallet/Wallet.h"

namespace promotions {

std::optional<int> AchievementItemUI::RewardTokens(const Achievement& achievement) {
    if (achievement.rewards.empty()) {
        return std::nullopt;
    }
    const std::string& info = achievement.rewards.front().info;
    int tokens = 0;
    const auto [end, error] = std::from_chars(info.data(), info.data() + info.size(), tokens);
    // The whole string must be one integer: "250" gives 250, while "250 coins" and "2.5" stop
    // before the end and give nothing, as does a number too large for an int.
    if (error != std::errc() || end != info.data() + info.size() || info.empty()) {
        return std::nullopt;
    }
    return tokens;
}

void AchievementItemUI::Awake() {
    if (_actionButton) {
        // The listener holds a Ref and tests it, so a click that arrives after the row is gone
        // does nothing.
        _actionButton->onClick.AddListener(*this, [self = platform::Ref<AchievementItemUI>(*this)] {
            if (self) {
                self->OnAchievementActionClicked();
            }
        });
    }
    if (_claimButton) {
        _claimButton->onClick.AddListener(*this, [self = platform::Ref<AchievementItemUI>(*this)] {
            if (self) {
                self->OnAchievementClaimClicked();
            }
        });
    }
}

void AchievementItemUI::Init(const Achievement& newData, AchievementsController* controllerRef) {
    _data = newData;
    _controller = controllerRef;
    updateUI();
}

void AchievementItemUI::updateUI() {
    if (_headerText) {
        _headerText->text = _data.title;
    }
    if (_descriptionText) {
        _descriptionText->text = _data.description;
    }
    // A claim counts only together with completion: isClaimed without isComplete still shows the
    // incomplete look, so exactly one of the three looks is active.
    const bool claimed = _data.isComplete && _data.isClaimed;
    const bool unclaimed = _data.isComplete && !_data.isClaimed;
    if (_claimed) {
        _claimed->SetActive(claimed);
    }
    if (_unclaimed) {
        _unclaimed->SetActive(unclaimed);
    }
    if (_incomplete) {
        _incomplete->SetActive(!claimed && !unclaimed);
    }
    if (_data.condition.type == kLinkType) {
        if (_incompleteBtnText) {
            _incompleteBtnText->text = "Open";
        }
        // A link of two characters or fewer hides the row. The controller reads IsShown afterwards
        // to decide whether the section has anything to show.
        IsShown = _data.condition.info.android.size() > 2;
        gameObject().SetActive(IsShown);
    } else if (_data.condition.type == kProgressType) {
        if (_incompleteBtnText) {
            _incompleteBtnText->text = fmt::format("{}/{}", _data.progress, _data.condition.amount);
        }
    }
}

void AchievementItemUI::OnAchievementActionClicked() {
    if (_data.condition.type != kLinkType) {
        return;
    }
    if (reachability != nullptr && !reachability->IsReachable()) {
        return;
    }
    // Set only once the network check has passed, and before the address is opened, so that it is
    // already in place when focus moves away and returns.
    _fetchOnApplicationReopen = true;
    if (backend::AWS* aws = backend::AWS::Instance) {
        aws->RecordEvent(aws->LastTransitionEventLocation(), "Link_Clicked", 0, _data.key);
    }
    if (deviceServices == nullptr) {
        platform::log::Warning("Achievements - no device to open {}", _data.condition.info.android);
        return;
    }
    // A refused address is logged by the device; the return to the app still fetches.
    (void)deviceServices->OpenAddress(_data.condition.info.android);
}

void AchievementItemUI::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus || !_fetchOnApplicationReopen) {
        return;
    }
    // Cleared before fetching, so one link click leads to one fetch and later focus changes cause
    // none.
    _fetchOnApplicationReopen = false;
    if (_controller) {
        _controller->GetAchievements();
    }
}

void AchievementItemUI::OnAchievementClaimClicked() {
    backend::AWS* aws = backend::AWS::Instance;
    if (aws == nullptr) {
        platform::log::Error("Achievements - cannot claim {}: no backend client", _data.key);
        return;
    }
    AchievementsClaim payload{.UID = account::FacebookController::FBid(),
                              .gameName = backend::AWS::kGameName,
                              .achievementKey = _data.key};
    // The answer may come after the row is destroyed, so the callback carries its own copy of the
    // key and treats the row as optional.
    aws->CallLambdaFunctionWithTypedCallback<wallet::Wallet>(
        _achievementFunctionName, payload,
        [self = platform::Ref<AchievementItemUI>(*this), key = _data.key](
            const std::string& err, std::optional<wallet::Wallet> answer) {
            // A failed claim leaves the data untouched, so the row keeps its claim look and can be
            // tried again.
            if (!err.empty() || !answer) {
                platform::log::Error("Achievements - the claim of {} failed: {}", key, err);
                return;
            }
            std::optional<int> tokens;
            if (self) {
                self->_data.isClaimed = true;
                self->updateUI();
                tokens = RewardTokens(self->_data);
                if (!tokens) {
                    // Nothing says what it paid; the wallet below is still the backend's own.
                    platform::log::Warning("Achievements - {} has no whole token reward; recorded as 0", key);
                }
            }
            // Looked up again because the client may have changed since the request. If the row is
            // gone, the amount is recorded as 0.
            if (backend::AWS* client = backend::AWS::Instance) {
                client->RecordEvent("Achievements", "Tokens_Collected",
                                    static_cast<float>(tokens.value_or(0)), key,
                                    static_cast<float>(answer->coins));
            }
            // Fired whether or not the row still exists, since the wallet has changed either way.
            EventCallbacks::WalletAmountsChangedEvent(answer->coins, answer->money).FireEvent();
        });
}

void AchievementItemUI::RemapReferences(const platform::CloneMap& map) {
    map.Remap(_headerText);
    map.Remap(_descriptionText);
    map.Remap(_incompleteBtnText);
    map.Remap(_claimed);
    map.Remap(_unclaimed);
    map.Remap(_incomplete);
    map.Remap(_actionButton);
    map.Remap(_claimButton);
    map.Remap(_controller);
}

}  // namespace promotions
