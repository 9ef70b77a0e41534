#pragma once

#include <functional>
#include <string>

#include "account/Notification.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"
#include "platform/notifications/LocalNotifications.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/text/DateTime.h"

namespace account {

// Keeps the player's choice for reminders and, each time the app goes to the background, leaves the
// three daily reminders of today with the device's local notification service.
class NotificationManager : public platform::Behaviour<NotificationManager> {
  public:
    static constexpr const char* kEnabledKey = "AreNotificationsEnabled";
    static constexpr const char* kTitle = "Tarrowin";

    static inline platform::Ref<NotificationManager> instance;

    // ---- settings
    bool debug_notifications = false;
    std::string EarlyMorningDailyReminderMessage =
        "Good morning! Today's cards are dealt and waiting for you.";
    std::string MorningDailyReminderMessage = "Your cards are waiting: three equal symbols could win today.";
    std::string EveningDailyReminderMessage = "Still time today: play your cards before they are renewed.";
    // Hours of the day, 0 to 23, each used as it is.
    int EarlyMorningReminderTime_AM = 8;
    int MorningDailyReminderTime_AM = 11;
    int EveningDailyReminderTime_PM = 19;
    // Holds the switch; the manager's for the statics below.
    platform::PreferenceStore* preferences = nullptr;
    // None: reminders are only logged.
    platform::notifications::LocalNotifications* notifications = nullptr;
    // Shown while debug_notifications is on.
    platform::Ref<platform::GameObject> debugLabel;
    std::function<platform::text::DateTime()> localNow = &platform::text::DateTime::LocalNow;

    // The reminder switch; on when it was never set.
    static bool hasInAppNotificationsEnabled();
    // Always true: the switch is all the game asks.
    static bool hasSystemNotificationsEnabled() { return true; }
    static void SetInAppNotificationsEnabled(bool isEnabled);
    bool CanReceiveNotifications() const { return hasInAppNotificationsEnabled(); }

    void ScheduleNotification(const Notification& notification);
    void RegisterForNotifications() {}
    void CancelAllNotifications();

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

  private:
    void SetTodaysReminders();
};

}  // namespace account
