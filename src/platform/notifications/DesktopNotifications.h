#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/notifications/LocalNotifications.h"

namespace platform::notifications {

class NotificationBus;

// The local notifications of a desktop run. A desktop has no service that keeps reminders for an app
// that is not running, so reminders wait in this process, on a thread of their own, and go when
// their time comes: to the freedesktop notification service when one is on the session bus, else
// into the log. Talking to the bus happens only on that thread, so a slow or absent bus never holds
// up a frame. Reminders still waiting when the game quits are not shown.
class DesktopNotifications final : public LocalNotifications {
  public:
    struct Options {
        // The session bus to use; empty: none, and every reminder is logged instead.
        std::string busAddress = SessionBusAddress();
        std::string applicationName = "Tarrowin";
        // The local time; tests move it.
        std::function<text::DateTime()> now = &text::DateTime::LocalNow;
        // How long the thread sleeps at most before it reads the clock again, so a clock that jumps
        // (a test's, or the machine's after a suspend) is noticed.
        std::chrono::milliseconds recheck{1000};
    };

    // The session bus the environment names (DBUS_SESSION_BUS_ADDRESS), empty when it names none. The
    // library's own fallback, starting a bus of its own, is never used: a game must not leave daemons
    // behind.
    static std::string SessionBusAddress();

    explicit DesktopNotifications(Options options);
    DesktopNotifications() : DesktopNotifications(Options{}) {}
    ~DesktopNotifications() override;
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    // The same reminder (text and time) scheduled again is kept once.
    void Schedule(const LocalNotification& notification) override;
    void CancelAll() override;

    // Reminders waiting for their time, earliest first.
    std::vector<LocalNotification> Pending() const;
    // Reminders that went, to the bus or the log; for tests and the developer tools.
    int Shown() const;

  private:
    void Run();
    void Show(const LocalNotification& notification);

    Options options_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<LocalNotification> pending_;
    int shown_ = 0;
    bool stopping_ = false;
    // Opened on the thread at the first reminder that goes, and only used there.
    std::unique_ptr<NotificationBus> bus_;
    bool busTried_ = false;
    std::thread thread_;
};

}  // namespace platform::notifications
