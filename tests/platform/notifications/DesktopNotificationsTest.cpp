/*
 * Checks when reminders are shown and where they go: to a notification service on the session bus,
 * or to the log when there is no bus or no service. Each test schedules reminders, moves a
 * hand-set clock to the due time and waits for the notifications' own thread to notice. The bus
 * tests start a private dbus-daemon, and one of them also plays the service by answering the call
 * on the test's thread.
 */
#include "platform/notifications/DesktopNotifications.h"

#include <dbus/dbus.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/log/Log.h"

// POSIX leaves it to the program to declare this; it is handed on so that dbus-daemon inherits the
// test's environment.
extern char** environ;

namespace platform::notifications {
namespace {

using text::DateTime;
using text::TimeSpan;

DateTime At(int hour, int minute = 0) {
    // All times fall on one day, so they compare by hour and minute alone.
    return DateTime::FromParts(2027, 1, 3, hour, minute).value();
}

// A wall clock the test moves; read from the notifications' own thread.
class TestClock {
  public:
    DateTime Now() const {
        std::lock_guard lock(mutex_);
        return now_;
    }
    void Set(DateTime time) {
        std::lock_guard lock(mutex_);
        now_ = time;
    }

  private:
    mutable std::mutex mutex_;
    // Starts at 9:00, which puts At(10) ahead and At(7) in the past.
    DateTime now_ = At(9);
};

// Tests the condition before the deadline, so one that already holds returns true without
// sleeping.
bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

DesktopNotifications::Options WithClock(TestClock& clock, std::string busAddress) {
    DesktopNotifications::Options options;
    options.busAddress = std::move(busAddress);
    // Holds a reference, so the clock has to outlive the notifications; the tests declare it first
    // for that reason.
    options.now = [&clock] {
        return clock.Now();
    };
    options.recheck = std::chrono::milliseconds(5);
    return options;
}

TEST(DesktopNotificationsTest, RemindersWaitForTheirTimeAndWithoutABusGoToTheLog) {
    log::Capture log;
    TestClock clock;
    DesktopNotifications notifications(WithClock(clock, ""));
    notifications.Schedule({"Tarrowin", "evening", At(20)});
    notifications.Schedule({"Tarrowin", "morning", At(10)});
    // The same reminder again, and one whose time has passed, are not kept.
    notifications.Schedule({"Tarrowin", "morning", At(10)});
    notifications.Schedule({"Tarrowin", "early", At(7)});
    // Four were scheduled and two remain, in order of time: the 10:00 reminder comes first
    // although the 20:00 one was added before it.
    ASSERT_EQ(notifications.Pending().size(), 2u);
    EXPECT_EQ(notifications.Pending()[0].message, "morning");
    EXPECT_TRUE(log.Contains("not scheduled, its time"));

    clock.Set(At(10));
    ASSERT_TRUE(WaitFor([&] { return notifications.Shown() == 1; }));
    EXPECT_TRUE(log.Contains("Notifications - reminder: Tarrowin: morning"));
    EXPECT_EQ(notifications.Pending().size(), 1u);

    notifications.CancelAll();
    // Passes the cancelled reminder's time of 20:00. The 50 ms sleep below is ten times the
    // recheck interval, enough for it to show up if it were still pending.
    clock.Set(At(21));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(notifications.Shown(), 1);
    EXPECT_FALSE(log.Contains("evening"));
}

// A session bus of the test's own (dbus-daemon) with a notification service played by the test.
class PrivateBus {
  public:
    // Starts the daemon with its standard output on a pipe and reads the bus address from there.
    // On failure the address stays empty, which the tests check before they connect.
    PrivateBus() {
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char program[] = "dbus-daemon";
        char session[] = "--session";
        char print[] = "--print-address=1";
        char nofork[] = "--nofork";
        char* arguments[] = {program, session, print, nofork, nullptr};
        // Reports failure by its return value. The process id is then reset, since its content is
        // not defined after a failed spawn and the destructor acts on it.
        if (posix_spawnp(&pid_, program, &actions, nullptr, arguments, environ) != 0) {
            pid_ = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
        // The child has its own copy. If this one stayed open, the read below would never see the
        // end of the pipe when the daemon exits early.
        close(out[1]);
        char buffer[512];
        std::string line;
        // A read may return only part of the line, so pieces are joined until the newline arrives.
        while (pid_ != 0 && line.find('\n') == std::string::npos) {
            const ssize_t got = read(out[0], buffer, sizeof(buffer));
            if (got <= 0) {
                break;
            }
            line.append(buffer, static_cast<size_t>(got));
        }
        close(out[0]);
        address_ = line.substr(0, line.find('\n'));
    }
    ~PrivateBus() {
        // A process id of 0 would make kill() signal the test's whole process group.
        if (pid_ != 0) {
            kill(pid_, SIGTERM);
            // Collects the ended daemon, so that it does not stay behind as a zombie.
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& address() const { return address_; }

  private:
    pid_t pid_ = 0;
    std::string address_;
};

TEST(DesktopNotificationsTest, ADueReminderIsShownByTheNotificationServiceOnTheSessionBus) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    DBusError error;
    dbus_error_init(&error);
    // A private connection is not shared with other users of the bus in this process, and in
    // return has to be closed explicitly before its last reference is dropped.
    DBusConnection* service = dbus_connection_open_private(bus.address().c_str(), &error);
    ASSERT_NE(service, nullptr) << error.message;
    ASSERT_TRUE(dbus_bus_register(service, &error)) << error.message;
    // The name is taken before any reminder is due, so the call finds its receiver.
    ASSERT_EQ(
        dbus_bus_request_name(service, "org.freedesktop.Notifications", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error),
        DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER);

    TestClock clock;
    DesktopNotifications notifications(WithClock(clock, bus.address()));
    notifications.Schedule({"Tarrowin", "Your cards are waiting", At(10)});
    clock.Set(At(10));

    std::string application;
    std::string summary;
    std::string body;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (body.empty() && std::chrono::steady_clock::now() < deadline) {
        // Waits at most 50 ms for traffic, so the loop gets back to its deadline even when nothing
        // arrives.
        dbus_connection_read_write(service, 50);
        while (DBusMessage* message = dbus_connection_pop_message(service)) {
            if (dbus_message_is_method_call(message, "org.freedesktop.Notifications", "Notify")) {
                // The strings read into these pointers belong to the message, so they are copied
                // before it is released.
                const char* app = nullptr;
                dbus_uint32_t replaces = 0;
                const char* icon = nullptr;
                const char* title = nullptr;
                const char* text = nullptr;
                // Reads the leading five arguments; libdbus accepts that a message carries more.
                EXPECT_TRUE(dbus_message_get_args(message, &error, DBUS_TYPE_STRING, &app, DBUS_TYPE_UINT32,
                                                  &replaces, DBUS_TYPE_STRING, &icon, DBUS_TYPE_STRING,
                                                  &title, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID));
                application = app ? app : "";
                summary = title ? title : "";
                body = text ? text : "";
                DBusMessage* reply = dbus_message_new_method_return(message);
                const dbus_uint32_t id = 7;
                dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
                dbus_connection_send(service, reply, nullptr);
                // Sending only queues the reply; the flush writes it out.
                dbus_connection_flush(service);
                dbus_message_unref(reply);
            }
            dbus_message_unref(message);
        }
    }
    EXPECT_EQ(application, "Tarrowin");
    EXPECT_EQ(summary, "Tarrowin");
    EXPECT_EQ(body, "Your cards are waiting");
    EXPECT_TRUE(WaitFor([&] { return notifications.Shown() == 1; }));
    dbus_error_free(&error);
    dbus_connection_close(service);
    dbus_connection_unref(service);
}

TEST(DesktopNotificationsTest, ABusWithoutANotificationServiceLeavesTheReminderToTheLog) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    log::Capture log;
    TestClock clock;
    DesktopNotifications notifications(WithClock(clock, bus.address()));
    notifications.Schedule({"Tarrowin", "Still time today", At(19)});
    clock.Set(At(19));
    // Nobody owns the service's name on this bus, so the call fails, yet the reminder still counts
    // as shown once it has gone to the log.
    ASSERT_TRUE(WaitFor([&] { return notifications.Shown() == 1; }));
    EXPECT_TRUE(log.Contains("the notification service did not show it"));
    EXPECT_TRUE(log.Contains("Notifications - reminder: Tarrowin: Still time today"));
}

}  // namespace
}  // namespace platform::notifications
