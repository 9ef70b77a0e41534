#pragma once

#include <string>

#include "platform/text/DateTime.h"

namespace platform::notifications {

struct LocalNotification {
    std::string title;
    std::string message;
    // Local wall-clock time.
    text::DateTime fireTime;
};

// The device's local notification service: reminders the app leaves behind to be shown at a time
// of day, whether or not the app is in front then.
class LocalNotifications {
  public:
    virtual ~LocalNotifications() = default;

    // A reminder whose time has passed is not shown.
    virtual void Schedule(const LocalNotification& notification) = 0;
    virtual void CancelAll() = 0;
};

}  // namespace platform::notifications
