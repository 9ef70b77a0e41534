/*
 * Shows which one-time tasks are done and handles taps on them. Awake has the achievements
 * controller call GetAchievements once the backend's user checks finish, and SetAchievements
 * paints the buttons from userAchievements, the rating preference and the referral flag. A link
 * task goes from LinkAchievements to the backend and comes back through WalletReturn, with
 * currentBtn holding the tapped button in between. The rating task needs no claim: MarkRated
 * stores it in the preferences.
 */
#include "promotions/FreeTokenManager.h"

#include "account/FacebookController.h"
#include "account/NewReferralsCheck.h"
#include "app/events/WalletAmountsChangedEvent.h"
#include "app/loading/LoadingController.h"
#include "backend/AWS.h"
#include "platform/log/Log.h"
#include "promotions/AchivmentCompleteAndClaim.h"

namespace promotions {

void FreeTokenManager::Awake() {
    initChecks_ =
        backend::AWS::OnUserInitChecksComplete.Connect([self = platform::Ref<FreeTokenManager>(this)] {
            if (self && self->_controller) {
                self->_controller->GetAchievements();
            }
        });
}

void FreeTokenManager::OnDestroy() {
    initChecks_.Disconnect();
}

bool FreeTokenManager::RatedGame() const {
    return preferences != nullptr && preferences->GetInt(kRatedGameKey, 0) == 1;
}

void FreeTokenManager::SetUpScreen() {
    // Until gameReady is set the buttons keep the look they had.
    if (!app::LoadingController::gameReady) {
        return;
    }
    SetAchievements();
}

void FreeTokenManager::SetAchievements() {
    for (const auto& button : achievementButons) {
        if (!button) {
            continue;
        }
        platform::log::Info("{}", button->achivmentName);
        if (button->achivmentName == kRateUs) {
            const bool rated = RatedGame();
            button->SetStatus(rated);
            if (button->button) {
                // Only the rating button is locked once done; the other buttons' interactable
                // state is not touched here.
                button->button->SetInteractable(!rated);
            }
        } else if (button->achivmentName == kInviteFriends) {
            button->SetStatus(account::NewReferralsCheck::usedCode);
        } else if (const Achievementnfo* entry = userAchievements.Find(button->achivmentName)) {
            button->SetStatus(entry->IsComplete);
        } else {
            // A task the device holds no entry for has not been claimed here.
            button->SetStatus(false);
        }
    }
}

void FreeTokenManager::Open(const std::string& address) {
    if (deviceServices != nullptr) {
        (void)deviceServices->OpenAddress(address);
    } else {
        platform::log::Warning("FreeTokens - no device to open {}", address);
    }
    if (backend::AWS* aws = backend::AWS::Instance) {
        aws->RecordEventFromCurrentLocation("Link_Clicked", 0, address);
    }
}

void FreeTokenManager::LinkAchievements(AchievementButon& button) {
    Open(button.link);
    // The address is opened before this check, so a finished task still works as a link but sends
    // no second claim.
    if (const Achievementnfo* entry = userAchievements.Find(button.achivmentName);
        entry && entry->IsComplete) {
        return;
    }
    backend::AWS* aws = backend::AWS::Instance;
    if (aws == nullptr) {
        platform::log::Error("FreeTokens - cannot claim {}: no backend client", button.achivmentName);
        return;
    }
    // WalletReturn is not told which task was claimed, so the button is kept here for it.
    currentBtn = button;
    AchivmentCompleteAndClaim payload{.FBid = account::FacebookController::FBid(),
                                      .achievementName = button.achivmentName};
    aws->CallLambdaFunctionWithTypedCallback<wallet::Wallet>(
        kClaimFunction, payload,
        [self = platform::Ref<FreeTokenManager>(*this)](const std::string& err,
                                                        std::optional<wallet::Wallet> change) {
            // The answer can arrive after the screen is gone; the Ref then tests false and the
            // answer is dropped.
            if (self) {
                self->WalletReturn(err, change);
            }
        });
}

void FreeTokenManager::MarkRated(AchievementButon& button) {
    if (preferences != nullptr) {
        preferences->SetInt(kRatedGameKey, 1);
    }
    // The preference is stored whether or not the screen shows; a hidden button is left alone and
    // gets its state from the next SetAchievements.
    if (ScreenShown()) {
        button.SetStatus(true);
        if (button.button) {
            button.button->SetInteractable(false);
        }
    }
}

void FreeTokenManager::RateAchievement(AchievementButon& button) {
    Open(storePageAddress + (deviceServices ? deviceServices->PackageIdentifier() : std::string()));
    // The store page opens again for a player who has rated, but the flag is already 1 and nothing
    // more needs storing.
    if (RatedGame()) {
        return;
    }
    currentBtn = button;
    MarkRated(button);
}

void FreeTokenManager::WalletReturn(const std::string& err, const std::optional<wallet::Wallet>& change) {
    // A missing wallet counts as a failure even without an error text. No entry is completed, so
    // the task can be claimed again.
    if (!err.empty() || !change) {
        platform::log::Error("FreeTokens - the claim failed: {}", err);
        return;
    }
    platform::log::Info("FreeTokens - coins {} money {}", change->coins, change->money);
    EventCallbacks::WalletAmountsChangedEvent(change->coins, change->money).FireEvent();
    if (currentBtn) {
        if (currentBtn->achivmentName == kRateUs) {
            MarkRated(*currentBtn);
        } else {
            Achievementnfo* entry = userAchievements.Find(currentBtn->achivmentName);
            // The device may hold no entry for a task claimed for the first time; one is added so
            // that later LinkAchievements calls find it completed.
            if (entry == nullptr) {
                entry = &userAchievements.Achievements.emplace_back(
                    Achievementnfo{.achievementsName = currentBtn->achivmentName});
            }
            entry->IsComplete = true;
            if (ScreenShown()) {
                currentBtn->SetStatus(true);
            }
        }
    }
    currentBtn = nullptr;
}

void FreeTokenManager::RemapReferences(const platform::CloneMap& map) {
    for (auto& button : achievementButons) {
        map.Remap(button);
    }
    map.Remap(screen);
    map.Remap(_controller);
    map.Remap(currentBtn);
}

}  // namespace promotions
