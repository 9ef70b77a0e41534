#pragma once

#include <memory>
#include <string>

#include "platform/core/Result.h"

struct DBusConnection;

namespace platform::notifications {

// One private connection to a session bus, for the freedesktop notification service
// (org.freedesktop.Notifications). Every call blocks for at most its timeout, so it belongs on a
// thread that nothing waits for.
class NotificationBus {
  public:
    static constexpr int kCallTimeoutMs = 2000;

    static Result<std::unique_ptr<NotificationBus>> Open(const std::string& address);
    ~NotificationBus();
    NotificationBus(const NotificationBus&) = delete;
    NotificationBus& operator=(const NotificationBus&) = delete;

    // Asks the service to show one notification; its id, or why it could not (no service on the bus
    // among them).
    Result<uint32_t> Notify(const std::string& applicationName, const std::string& summary,
                            const std::string& body);

  private:
    explicit NotificationBus(DBusConnection* connection) : connection_(connection) {}

    DBusConnection* connection_;
};

}  // namespace platform::notifications
