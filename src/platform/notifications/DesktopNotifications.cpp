/*
 * Keeps reminders sorted by time and sends each one, once due, to the desktop's notification
 * service or the log. Callers change the list under mutex_ and signal changed_; the thread inside
 * Run takes due entries off the front and calls Show with the lock released. Only that thread
 * touches bus_ and busTried_, so neither needs the lock.
 */
#include "platform/notifications/DesktopNotifications.h"

#include <algorithm>
#include <cstdlib>

#include "platform/log/Log.h"
#include "platform/notifications/NotificationBus.h"

namespace platform::notifications {

std::string DesktopNotifications::SessionBusAddress() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address != nullptr ? std::string(address) : std::string();
}

DesktopNotifications::DesktopNotifications(Options options) : options_(std::move(options)) {
    thread_ = std::thread([this] { Run(); });
}

DesktopNotifications::~DesktopNotifications() {
    {
        // Set under the lock, so the thread either reads it before it waits or is already waiting
        // when the signal comes; otherwise it could sleep on until the next recheck.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void DesktopNotifications::Schedule(const LocalNotification& notification) {
    {
        std::lock_guard lock(mutex_);
        const bool known = std::any_of(pending_.begin(), pending_.end(), [&](const LocalNotification& other) {
            return other.fireTime == notification.fireTime && other.message == notification.message &&
                   other.title == notification.title;
        });
        if (known) {
            return;
        }
        if (notification.fireTime <= options_.now()) {
            log::Info("Notifications - not scheduled, its time {} has passed: {}",
                      notification.fireTime.ToString(), notification.message);
            return;
        }
        // Run looks only at the front, so the list must stay sorted. Equal times keep the order
        // they were scheduled in: with 9:00 and 12:00 waiting, another 9:00 goes in at index 1.
        const auto place = std::upper_bound(
            pending_.begin(), pending_.end(), notification,
            [](const LocalNotification& a, const LocalNotification& b) { return a.fireTime < b.fireTime; });
        pending_.insert(place, notification);
    }
    changed_.notify_all();
}

void DesktopNotifications::CancelAll() {
    {
        std::lock_guard lock(mutex_);
        pending_.clear();
    }
    changed_.notify_all();
}

std::vector<LocalNotification> DesktopNotifications::Pending() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

int DesktopNotifications::Shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
}

void DesktopNotifications::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!pending_.empty() && pending_.front().fireTime <= options_.now()) {
            // Copied and erased before unlocking, because Schedule and CancelAll may change the
            // list while Show blocks on the bus.
            LocalNotification due = pending_.front();
            pending_.erase(pending_.begin());
            lock.unlock();
            Show(due);
            lock.lock();
            ++shown_;
            continue;
        }
        // Ends on a signal, after the recheck time or for no reason at all; the loop reads the
        // flag and the clock again in each case.
        changed_.wait_for(lock, options_.recheck);
    }
}

void DesktopNotifications::Show(const LocalNotification& notification) {
    // The bus is opened at most once; after a failure bus_ stays null and later reminders go
    // straight to the log.
    if (!busTried_) {
        busTried_ = true;
        if (options_.busAddress.empty()) {
            log::Info("Notifications - no session bus; reminders go to the log");
        } else if (auto opened = NotificationBus::Open(options_.busAddress); opened) {
            bus_ = std::move(opened).value();
        } else {
            log::Warning("Notifications - {}; reminders go to the log", opened.error().message);
        }
    }
    if (bus_) {
        auto shown = bus_->Notify(options_.applicationName, notification.title, notification.message);
        if (shown) {
            log::Info("Notifications - shown on the desktop: {}", notification.message);
            return;
        }
        log::Warning("Notifications - the notification service did not show it ({})", shown.error().message);
    }
    log::Info("Notifications - reminder: {}: {}", notification.title, notification.message);
}

}  // namespace platform::notifications
