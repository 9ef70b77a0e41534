/*
 * Drives the calendar screen, from the rules page to the doors, texts and countdown. OnEnable
 * opens either the rules or the main page, and SwitchPopups leads from the first to the second.
 * Both ways into the main page go through InitialiseMainPopup, and SetUpPageElements then rebuilds
 * the page from the controller's latest state. That rebuild also decides whether Update keeps
 * rewriting the countdown on later frames.
 */
#include "promotions/ChestPopup.h"

#include <fmt/format.h>

#include "backend/CurrentTime.h"
#include "promotions/BingoChestController.h"

namespace promotions {

namespace {

using platform::text::DateTime;
using platform::text::TimeSpan;

}  // namespace

void ChestPopup::OnEnable() {
    BingoChestController* controller = BingoChestController::Instance;
    if (preferences && preferences->GetInt(kHasSeenKey) == 1) {
        if (MainPopup) {
            MainPopup->SetActive(true);
        }
        if (RulesPopup) {
            RulesPopup->SetActive(false);
        }
        InitialiseMainPopup();
    } else {
        if (RulesPopup) {
            RulesPopup->SetActive(true);
        }
        if (MainPopup) {
            MainPopup->SetActive(false);
        }
        // The rules count as seen once they are shown, not once they are closed. Without a
        // preference store they come up on every opening.
        if (preferences) {
            preferences->SetInt(kHasSeenKey, 1);
        }
    }
    const BingoChestCalendarState* current = controller ? controller->getMostRecentState() : nullptr;
    // A deadline matters only while the free chest is used up. If none is stored, the previous end
    // time stays.
    if (current != nullptr && !current->canOpenFreeChest && preferences) {
        if (auto deadline = BingoChestController::ReadFreeChestDeadline(*preferences)) {
            _countdownEndTime = *deadline;
        }
    }
}

void ChestPopup::SwitchPopups() {
    if (MainPopup) {
        MainPopup->SetActive(true);
    }
    if (RulesPopup) {
        RulesPopup->SetActive(false);
    }
    InitialiseMainPopup();
}

// UpdateIndicators sets up the page itself only in the unlimited calendar, so the second call is
// what fills the doors and texts of the daily one.
void ChestPopup::InitialiseMainPopup() {
    BingoChestController* controller = BingoChestController::Instance;
    const BingoChestCalendarState* current = controller ? controller->getMostRecentState() : nullptr;
    UpdateIndicators(current ? current->currentItemCount : 0);
    SetUpPageElements();
}

void ChestPopup::UpdateIndicators(int itemCount) {
    if (winningIconPanel) {
        winningIconPanel->updateImages();
    }
    if (progressBar) {
        progressBar->updateBar(itemCount);
    }
    BingoChestController* controller = BingoChestController::Instance;
    // Opening one unlimited door can change what all the others offer, as their state comes from
    // shared flags, so the doors are set up again along with the indicators.
    if (controller && controller->IsUnlimitedCalendar()) {
        SetUpPageElements();
    }
}

void ChestPopup::SetUpPageElements() {
    BingoChestController* controller = BingoChestController::Instance;
    const BingoChestCalendarState* current = controller ? controller->getMostRecentState() : nullptr;
    if (current == nullptr) {
        return;
    }
    // Entry 0 belongs to door 1. The shorter of the two lists sets the limit, and a button without
    // a day entry is left as it is.
    for (size_t i = 0; i < ChestButtons.size(); ++i) {
        if (ChestButtons[i] && i < current->days.size()) {
            ChestButtons[i]->InitButton(current->days[i], static_cast<int>(i) + 1);
        }
    }
    const bool unlimited = controller->IsUnlimitedCalendar();
    // Both flags are cleared on every rebuild, or Update would go on writing the countdown over
    // the free chest or daily text.
    _shouldDisplayTimer = false;
    _shouldCorrectForCycleEndTime = false;
    // Both times are cut to midnight first, so this counts calendar days and not spans of 24
    // hours. From 8 March 23:00 to an end on 10 March it gives 2, and after the end date it is
    // negative.
    const int daysLeft =
        static_cast<int>((controller->EndDate().Date() - controller->ServerDate().Date()).Days());
    if (!unlimited) {
        if (DescriptionText) {
            DescriptionText->text = _legacyTopTextString;
        }
    } else if (current->canOpenFreeChest) {
        if (DescriptionText) {
            DescriptionText->text = "Unlock 1 FREE chest NOW!";
        }
        if (watchAdText) {
            watchAdText->SetActive(false);
        }
    } else {
        _shouldDisplayTimer = true;
        if (watchAdText) {
            watchAdText->SetActive(true);
        }
        if (preferences) {
            if (auto deadline = BingoChestController::ReadFreeChestDeadline(*preferences)) {
                _countdownEndTime = *deadline;
            }
        }
        _shouldCorrectForCycleEndTime = daysLeft <= 1;
        // Writes the text now, so the page does not show an old one until the next Update.
        ShowCountdown();
    }
    if (DayText) {
        DayText->gameObject().SetActive(!unlimited);
        DayText->text = "DAY " + std::to_string(controller->getDaysSinceStart() + 1);
    }
    if (TimerText) {
        const bool doneAndNotified = current->isPromoComplete && current->hasBeenNotified;
        TimerText->gameObject().SetActive(daysLeft >= 0);
        // A cycle that is complete and notified reads as ending today whatever days remain. After
        // the end date the text object is already hidden by the line above.
        if (daysLeft == 0 || doneAndNotified) {
            TimerText->text = "Ends TODAY!";
        } else if (daysLeft >= 2) {
            TimerText->text = fmt::format("Ends in {} days", daysLeft);
        } else if (daysLeft == 1) {
            TimerText->text = "Ends in 1 day!";
        }
    }
}

// The injected clock comes first, then the backend's, and the device's own UTC time only when
// neither exists.
DateTime ChestPopup::Now() const {
    if (serverNow) {
        return serverNow();
    }
    if (auto* clock = backend::CurrentTime::Instance.get()) {
        return clock->GetCurrentTime();
    }
    return DateTime::UtcNow();
}

void ChestPopup::Update() {
    if (_shouldDisplayTimer) {
        ShowCountdown();
    }
}

void ChestPopup::ShowCountdown() {
    BingoChestController* controller = BingoChestController::Instance;
    // The end date counts in full, so its cycle runs to the following midnight. With an end date
    // of 10 March the target is 11 March 00:00, and at 18:30:00 on the 10th the text shows
    // 05:30:00.
    const DateTime end = _shouldCorrectForCycleEndTime && controller
                             ? controller->EndDate().Date() + TimeSpan::FromDays(1)
                             : _countdownEndTime;
    const TimeSpan left = end - Now();
    if (DescriptionText) {
        DescriptionText->text = fmt::format("Unlock 1 FREE chest in \n {:02}:{:02}:{:02}", left.Hours(),
                                            left.Minutes(), left.Seconds());
    }
}

void ChestPopup::ShowRewardPopup(const std::string& type, int amount) {
    if (!rewardPopup) {
        return;
    }
    rewardPopup->gameObject().SetActive(true);
    rewardPopup->InitialisePopup(type, amount);
}

void ChestPopup::LaunchWarningPopup() {
    if (lastDayWarningPopup) {
        lastDayWarningPopup->SetActive(true);
    }
}

// The controller gets the player's answer before the warning closes, here and in the decline
// below. Hiding the popup any other way would leave the controller without an answer.
void ChestPopup::WarningAcceptOnClick() {
    if (BingoChestController* controller = BingoChestController::Instance) {
        controller->ClaimingFinalDay();
    }
    if (lastDayWarningPopup) {
        lastDayWarningPopup->SetActive(false);
    }
}

void ChestPopup::WarningDeclineOnClick() {
    if (BingoChestController* controller = BingoChestController::Instance) {
        controller->DeclineFinalDayClaim();
    }
    if (lastDayWarningPopup) {
        lastDayWarningPopup->SetActive(false);
    }
}

void ChestPopup::RemapReferences(const platform::CloneMap& map) {
    map.Remap(RulesPopup);
    map.Remap(MainPopup);
    map.Remap(rewardPopup);
    map.Remap(lastDayWarningPopup);
    map.Remap(watchAdText);
    map.Remap(TimerText);
    map.Remap(DayText);
    map.Remap(DescriptionText);
    map.Remap(progressBar);
    map.Remap(winningIconPanel);
    // Taken by reference, so the map changes the Refs in the list and not copies of them.
    for (auto& button : ChestButtons) {
        map.Remap(button);
    }
}

}  // namespace promotions
