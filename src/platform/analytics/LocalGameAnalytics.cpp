/*
 * Answers the tracking request from a task on the main-thread queue, not inside the call, and
 * makes Initialise log only the first time it is called.
 */
#include "platform/analytics/LocalGameAnalytics.h"

#include <utility>

#include "platform/log/Log.h"

namespace platform::analytics {

void LocalGameAnalytics::RequestTrackingAuthorization(TrackingCallback callback) {
    mainThread_.Post([callback = std::move(callback)] {
        if (callback) {
            callback(TrackingStatus::Authorized);
        }
    });
}

void LocalGameAnalytics::Initialise() {
    if (initialised_) {
        return;
    }
    initialised_ = true;
    log::Info("Game analytics started (kept in this log)");
}

}  // namespace platform::analytics
