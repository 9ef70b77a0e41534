/*
 * Schedules the day's three reminders when the app is paused, provided the stored switch is on.
 * One component at a time is the shared instance, and the static switch functions reach the
 * preference store through it. Awake claims that place and OnDestroy gives it up.
 */
#include "account/NotificationManager.h"

#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace account {

bool NotificationManager::hasInAppNotificationsEnabled() {
    const platform::PreferenceStore* store = instance ? instance->preferences : nullptr;
    // With no instance or no store the answer is on, the same as for a key never written. A stored
    // value other than 1 means off.
    return store == nullptr || store->GetInt(kEnabledKey, 1) == 1;
}

void NotificationManager::SetInAppNotificationsEnabled(bool isEnabled) {
    platform::PreferenceStore* store = instance ? instance->preferences : nullptr;
    if (store == nullptr) {
        platform::log::Error("notifications - no preference store to keep the reminder switch in");
        return;
    }
    store->SetInt(kEnabledKey, isEnabled ? 1 : 0);
}

void NotificationManager::Awake() {
    // A second manager removes only itself, and the first one keeps the shared place.
    if (instance && instance.get() != this) {
        // The screen object stays: it may carry other components.
        world().Destroy(*this);
        return;
    }
    instance = this;
}

void NotificationManager::OnEnable() {
    if (debugLabel) {
        debugLabel->SetActive(debug_notifications);
    }
}

void NotificationManager::OnDestroy() {
    // A duplicate destroyed from Awake also comes through here, and without this test it would
    // clear the first manager's entry.
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void NotificationManager::OnApplicationPause(bool paused) {
    if (paused) {
        SetTodaysReminders();
    }
}

void NotificationManager::SetTodaysReminders() {
    if (!CanReceiveNotifications()) {
        platform::log::Info("notifications disabled.");
        return;
    }
    platform::log::Info("Setting Notifications");
    // Hours are counted from the start of the local day: 8 gives 08:00 today and 19 gives 19:00.
    const platform::text::DateTime today = localNow().Date();
    const auto at = [&today](int hour) {
        return today + platform::text::TimeSpan::FromHours(hour);
    };
    ScheduleNotification({EarlyMorningDailyReminderMessage, at(EarlyMorningReminderTime_AM)});
    ScheduleNotification({MorningDailyReminderMessage, at(MorningDailyReminderTime_AM)});
    ScheduleNotification({EveningDailyReminderMessage, at(EveningDailyReminderTime_PM)});
}

void NotificationManager::ScheduleNotification(const Notification& notification) {
    // Only marks the log line; the service gets the reminder either way. On a pause at 12:00, the
    // default 8 and 11 o'clock reminders are logged as passed and the 19 o'clock one is not.
    const bool passed = notification.FireDateTime <= localNow();
    platform::log::Info("notifications - {} at {}{}", notification.Message,
                        notification.FireDateTime.ToString(), passed ? " (passed)" : "");
    if (notifications != nullptr) {
        notifications->Schedule(
            {.title = kTitle, .message = notification.Message, .fireTime = notification.FireDateTime});
    }
}

void NotificationManager::CancelAllNotifications() {
    if (notifications != nullptr) {
        notifications->CancelAll();
    }
}

void NotificationManager::RemapReferences(const platform::CloneMap& map) {
    map.Remap(debugLabel);
}

}  // namespace account
