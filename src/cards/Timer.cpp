/*
 * Chooses on each update between the countdown and the ready message, doing nothing until the user
 * info is in and a lobby exists.
 */
#include "cards/Timer.h"

#include "cards/SlotMenuController.h"

namespace cards {

void Timer::Update() {
    SlotMenuController* lobby = SlotMenuController::instance.get();
    if (!SlotMenuController::userInfoIsDone || !lobby) {
        return;
    }
    const platform::text::TimeSpan span = lobby->nextRefreshTime - lobby->utcNow();
    if (lobby->HasPlayedACard() && span > platform::text::TimeSpan()) {
        Show("New Slots IN:", span.FormatHoursMinutesSeconds());
        return;
    }
    Show("New Slots:", "Now!");
    // Reached on every update that shows no countdown, so the lobby is asked repeatedly, not once.
    lobby->CheckForCardRefresh();
}

void Timer::Show(const char* before, const std::string& left) {
    if (textBefore) {
        textBefore->text = before;
    }
    if (timeLeft) {
        timeLeft->text = left;
    }
}

}  // namespace cards
