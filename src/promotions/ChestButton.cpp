/*
 * Turns one calendar entry into a door's state, reward and face, and leads a tap to a claim.
 * InitButton derives the state from the controller's latest answer, SetButtonUI draws it, and
 * BindTap attaches one of two listeners. A free door goes straight to ClaimReward, while a missed
 * one passes through a rewarded video and OnAdComplete before it reaches the same ClaimReward. The
 * controller is looked up anew through its static Instance at each step, so a step that finds none
 * falls back to a default or does nothing.
 */
#include "promotions/ChestButton.h"

#include "ads/AdEvent.h"
#include "app/loading/LoadingSpinnerController.h"
#include "backend/AWS.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "promotions/BingoChestController.h"
#include "wallet/CurrencyConroller.h"

namespace promotions {

void ChestButton::InitButton(const AdventResult& door, int number) {
    BingoChestController* controller = BingoChestController::Instance;
    // Without a state from the backend the three flags keep their last values, which are false on
    // a new door.
    if (controller != nullptr && BingoChestController::mostRecentChestState) {
        const auto& cycles = BingoChestController::mostRecentChestState->bingochests;
        _isUnlimitedConfig = cycles.isNewConfig;
        _canOpenFreeChest = cycles.currentPromo.canOpenFreeChest;
        _canOpenRewardedChest = cycles.currentPromo.canOpenChestsWithRV;
    }
    // A daily door that was bound and has since been opened is final, so later calls leave its
    // number, reward and face alone. A door that was already claimed when first set up was never
    // bound, so it does not stop here and is redrawn on each call.
    if (!_isUnlimitedConfig && _isInitialised && buttonState == ChestButtonState::Unlocked &&
        door.isClaimed) {
        return;
    }
    if (number >= 1) {
        chestNumber = number;
    }
    if (door.isClaimed) {
        buttonState = ChestButtonState::Unlocked;
    } else if (_isUnlimitedConfig) {
        // In the unlimited calendar the door's number plays no part: all unclaimed doors share one
        // state. The free chest wins over the video, so with both flags true a door is CurrentDay,
        // with only the video flag it is PreviousDay, and with neither it is Locked.
        buttonState = _canOpenFreeChest       ? ChestButtonState::CurrentDay
                      : _canOpenRewardedChest ? ChestButtonState::PreviousDay
                                              : ChestButtonState::Locked;
    } else {
        // Days since the start count from zero and doors from one. Three days after the start
        // today is 4, so door 3 is PreviousDay, door 4 is CurrentDay and door 5 is Locked. Without
        // a controller today is 1.
        const int today = (controller ? controller->getDaysSinceStart() : 0) + 1;
        buttonState = chestNumber < today    ? ChestButtonState::PreviousDay
                      : chestNumber == today ? ChestButtonState::CurrentDay
                                             : ChestButtonState::Locked;
    }
    // Cleared first, so that a door holding an item or nothing does not keep the amount of an
    // earlier call. A type not listed below counts as nothing.
    rewardAmount = 0;
    if (door.type == "item") {
        rewardType = ChestReward::winningicon;
    } else if (door.type == "token" || door.type == "token_overwrite") {
        rewardType = ChestReward::tokens;
        rewardAmount = door.amount;
    } else if (door.type == "money" || door.type == "money_overwrite") {
        rewardType = ChestReward::money;
        rewardAmount = door.amount;
    } else {
        rewardType = ChestReward::nothing;
    }
    SetButtonUI();
}

void ChestButton::SetButtonUI() {
    BingoChestController* controller = BingoChestController::Instance;
    std::string face;
    switch (buttonState) {
        case ChestButtonState::Locked:
            face = LockedChest;
            break;
        case ChestButtonState::CurrentDay:
        case ChestButtonState::PreviousDay:
            face = UnlockedChest;
            break;
        case ChestButtonState::Unlocked:
            // The reward is known before the door is opened, but it picks the face only here, so a
            // closed door gives nothing away.
            switch (rewardType) {
                case ChestReward::nothing:
                    face = controller ? controller->getLosingSprite(chestNumber) : std::string();
                    break;
                case ChestReward::winningicon:
                    face = controller ? controller->getWinningSprite(chestNumber) : std::string();
                    break;
                case ChestReward::tokens:
                    face = controller ? controller->getTokenSprite() : std::string();
                    break;
                case ChestReward::money:
                    face = wallet::CurrencyConroller::curencyImage
                               ? wallet::CurrencyConroller::curencyImage->menuImages
                               : std::string();
                    break;
            }
            break;
    }
    if (Icon) {
        Icon->sprite = face;
    }
    if (NumberIcon) {
        NumberIcon->SetActive(buttonState == ChestButtonState::Locked && !_isUnlimitedConfig);
    }
    if (NumberText) {
        NumberText->text = std::to_string(chestNumber);
    }
    if (watchAdIcon) {
        watchAdIcon->SetActive(buttonState == ChestButtonState::PreviousDay);
    }
    const bool open =
        buttonState == ChestButtonState::CurrentDay || buttonState == ChestButtonState::PreviousDay;
    if (ButtonComponent) {
        ButtonComponent->SetInteractable(open);
    }
    // An unlimited door is bound again on each call, because it can change between free and video
    // as the shared flags change.
    if (open && (_isUnlimitedConfig || !_isInitialised)) {
        BindTap(buttonState);
    }
}

// In the daily calendar the first bound action stays: a door that was today's and is now a missed
// one keeps opening for free until the calendar is built anew.
void ChestButton::BindTap(ChestButtonState state) {
    if (!ButtonComponent) {
        return;
    }
    // Binding can happen many times, and without this a single tap would run the claims of all
    // earlier bindings too. It also drops listeners that other code has put on this button.
    ButtonComponent->onClick.RemoveAllListeners();
    platform::Ref<ChestButton> self(this);
    if (state == ChestButtonState::CurrentDay) {
        ButtonComponent->onClick.AddListener(*this, [self] {
            if (self) {
                self->ClaimReward();
            }
        });
    } else {
        ButtonComponent->onClick.AddListener(*this, [self] {
            if (self) {
                self->ClaimPreviousDayReward();
            }
        });
    }
    // Set only once a listener is attached. A locked daily door therefore stays uninitialised and
    // can still be bound when its day comes.
    _isInitialised = true;
}

void ChestButton::ClaimReward() {
    if (BingoChestController* controller = BingoChestController::Instance) {
        controller->ClaimTokenReward(*this);
    }
}

// Opens a missed door by way of a video. A loaded video plays at once; otherwise one is requested
// and the coroutine takes over, which also hides the spinner shown here. With no ad facade the tap
// ends in a log line and no claim is sent.
void ChestButton::ClaimPreviousDayReward() {
    BingoChestController* controller = BingoChestController::Instance;
    Pellum::Advert* ads = controller ? controller->Ads() : nullptr;
    if (ads == nullptr) {
        platform::log::Info("Video is loaded: False");
        return;
    }
    if (ads->IsRewardedLoaded()) {
        ShowRewardedVideo();
        return;
    }
    ads->LoadRewarded();
    if (auto* spinner = app::LoadingSpinnerController::Instance.get()) {
        spinner->Show();
    }
    StartCoroutine(WaitForRewardedVideo());
}

// Checks once per frame until a video is loaded or the summed frame times exceed
// MaxTimeToWaitForRV. Exactly 6.0 seconds still waits one more frame: at 0.5 seconds a frame, the
// loop gives up after 13 frames with waited at 6.5.
platform::Routine ChestButton::WaitForRewardedVideo() {
    double waited = 0;
    // Looks up the controller and its ads on every check, since either can change or go away
    // between two frames.
    auto loaded = [] {
        BingoChestController* controller = BingoChestController::Instance;
        Pellum::Advert* ads = controller ? controller->Ads() : nullptr;
        return ads != nullptr && ads->IsRewardedLoaded();
    };
    while (!loaded() && waited <= MaxTimeToWaitForRV) {
        waited += world().time().deltaTime();
        co_await platform::NextFrame();
    }
    if (auto* spinner = app::LoadingSpinnerController::Instance.get()) {
        spinner->Hide();
    }
    // The loop ends on success and on timeout alike, so the video is checked again to tell them
    // apart.
    if (loaded()) {
        ShowRewardedVideo();
    } else {
        platform::log::Info("Video is loaded: False");
    }
}

void ChestButton::ShowRewardedVideo() {
    BingoChestController* controller = BingoChestController::Instance;
    Pellum::Advert* ads = controller ? controller->Ads() : nullptr;
    if (ads == nullptr) {
        return;
    }
    if (backend::AWS* aws = backend::AWS::Instance) {
        aws->RecordEvent("Bingo_Chests", "Ad_Started_Rewarded", static_cast<float>(chestNumber),
                         ads->RewardNetwork);
    }
    platform::Ref<ChestButton> self(this);
    // The claim hangs on this callback alone. The Ref is tested when it runs, because the button
    // may be gone by the time the video ends.
    ads->ShowRewardedVideo(
        [self] {
            if (self) {
                self->OnAdComplete();
            }
        },
        {});
}

void ChestButton::OnAdComplete() {
    BingoChestController* controller = BingoChestController::Instance;
    Pellum::Advert* ads = controller ? controller->Ads() : nullptr;
    if (backend::AWS* aws = backend::AWS::Instance) {
        aws->RecordEvent("Bingo_Chests", "Ad_Finished_Rewarded", static_cast<float>(chestNumber),
                         ads ? ads->RewardNetwork : std::string());
        // The backend opens a door for a video only once it has counted the ad: the count goes first,
        // and a failed count is left to the claim's refusal.
        aws->CallLambdaFunctionWithCallback(
            kIncrementAdsWatchedFunction, ads::AdEvent{.FBid = aws->UserId(), .type = "adsWatched"},
            [self = platform::Ref<ChestButton>(this)](const std::string& error) {
                if (!error.empty()) {
                    platform::log::Warning("BingoChestController - the watched ad was not counted: {}",
                                           error);
                }
                if (self) {
                    self->ClaimReward();
                }
            });
        // The callback above sends the claim, so falling through would send it twice.
        return;
    }
    // With no backend instance there is no count to wait for, and the claim goes out at once.
    ClaimReward();
}

void ChestButton::RemapReferences(const platform::CloneMap& map) {
    map.Remap(Icon);
    map.Remap(watchAdIcon);
    map.Remap(NumberIcon);
    map.Remap(NumberText);
    map.Remap(ButtonComponent);
}

}  // namespace promotions
