/*
 * Adds one to the current player's stored count for each slot-complete event, then decides from
 * that count whether to log an event. The count is saved before the decision, so it keeps growing
 * past the cap.
 */
#include "promotions/EntitiesCompletedTracker.h"

#include <fmt/format.h>

#include "app/events/SlotCompleteEvent.h"
#include "backend/AWS.h"
#include "backend/GameStatusChecker.h"
#include "platform/log/Log.h"

namespace promotions {

void EntitiesCompletedTracker::Start() {
    completed_ = EventCallbacks::SlotCompleteEvent::Connect(
        *this, [this](EventCallbacks::SlotCompleteEvent&) { CardCompleted(); });
}

void EntitiesCompletedTracker::CardCompleted() {
    if (!preferences) {
        return;
    }
    std::string id;
    if (userId) {
        id = userId();
    } else if (backend::AWS* aws = backend::AWS::Instance) {
        id = aws->UserId();
    }
    const std::string key = kCountKeyPrefix + id;
    const int count = preferences->GetInt(key) + 1;
    preferences->SetInt(key, count);
    if (count > backend::GameStatusChecker::EntitiesCompletedEventCap || _sendInterval == 0) {
        return;
    }
    // Zero has already returned above, so the remainder is never taken by zero. An interval of 10
    // reports counts 10 and 20 but not 11.
    if (_sendInterval == -1 || count % _sendInterval == 0) {
        const std::string name = fmt::format("Entities_Completed_{}_", count);
        if (logEvent) {
            logEvent(name);
        } else {
            platform::log::Info("Analytics - event {}", name);
        }
    }
}

}  // namespace promotions
