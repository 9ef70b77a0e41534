#pragma once

#include <string>

#include "platform/text/DateTime.h"

namespace account {

// A reminder for the device's local notification service.
struct Notification {
    std::string Message;
    // Local date and time.
    platform::text::DateTime FireDateTime;
};

}  // namespace account
