/*
 * Turns slot-complete events into at most one streak update per UTC day. Start connects the event
 * to CardCompleted, which compares today with the day stored under kLastDayKey and then rewrites
 * both keys; without preferences it does nothing.
 */
#include "promotions/DayStreakTracker.h"

#include <fmt/format.h>

#include "app/events/SlotCompleteEvent.h"
#include "platform/log/Log.h"
#include "platform/text/IsoDateTime.h"

namespace promotions {

void DayStreakTracker::Start() {
    completed_ = EventCallbacks::SlotCompleteEvent::Connect(
        *this, [this](EventCallbacks::SlotCompleteEvent&) { CardCompleted(); });
}

void DayStreakTracker::CardCompleted() {
    if (!preferences) {
        return;
    }
    const platform::text::DateTime today = utcNow().Date();
    const platform::text::DateTime yesterday = today - platform::text::TimeSpan::FromDays(1);
    // No day counted yet: the first completed card starts a streak of one.
    int streak = 1;
    if (preferences->HasKey(kLastDayKey)) {
        platform::Result<platform::text::DateTime> last =
            platform::text::IsoDateTime::Read(preferences->GetString(kLastDayKey));
        if (!last) {
            platform::log::Warning("Day streak - the last day is unreadable, the streak starts again: {}",
                                   last.error().message);
        } else if (last.value().Date() == today) {
            // Today is already counted, so later cards neither raise the streak nor log an event.
            return;
        } else if (last.value().Date() == yesterday) {
            // A stored streak of 3 with yesterday as the last day becomes 4; after a longer gap no
            // branch matches and streak stays 1.
            streak = preferences->GetInt(kStreakKey, 1) + 1;
        }
    }
    preferences->SetInt(kStreakKey, streak);
    const std::string name = fmt::format("Days_in_a_row_{}", streak);
    if (logEvent) {
        logEvent(name);
    } else {
        platform::log::Info("Analytics - event {}", name);
    }
    preferences->SetString(kLastDayKey, platform::text::IsoDateTime::Write(today));
}

}  // namespace promotions
