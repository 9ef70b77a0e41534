/*
 * Sends a scene with a reminder manager to the background and looks at what the manager hands to a
 * recording notification service. Each pause passes on three reminders for the current day, at the
 * hours set on the component, unless the switch in the preferences is off. The time comes from a
 * clock the tests set, so the results don't depend on when they run. The manager is reached
 * through a static instance, of which there may be only one.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "account/NotificationManager.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/notifications/LocalNotifications.h"
#include "platform/storage/MemoryPreferenceStore.h"

namespace account {
namespace {

using platform::text::DateTime;

constexpr double kFrame = 1.0 / 60;

// Keeps the reminders in the order they were handed over, without dropping those whose time has
// passed, so tests see what the manager itself decided. The list holds what was scheduled since
// the last CancelAll.
struct RecordingNotifications : platform::notifications::LocalNotifications {
    void Schedule(const platform::notifications::LocalNotification& notification) override {
        scheduled.push_back(notification);
    }
    void CancelAll() override { scheduled.clear(); }
    std::vector<platform::notifications::LocalNotification> scheduled;
};

// The day is the same for all times made here, so they differ in hour and minute alone and a fire
// time can be compared as a whole.
DateTime At(int hour, int minute = 0) {
    return DateTime::FromParts(2027, 1, 3, hour, minute).value();
}

// The reminder manager of a scene, over a recording notification service, on a fixed day.
class NotificationManagerTest : public ::testing::Test {
  protected:
    NotificationManagerTest() {
        world_.RegisterScene("Main", [this](platform::World& scene) {
            platform::GameObject& object = scene.CreateObject("Notifications");
            auto& manager = object.AddComponent<NotificationManager>();
            manager.preferences = &preferences_;
            manager.notifications = &service_;
            // Reads now_ at each call, so a test can move the clock between two pauses without a
            // new scene.
            manager.localNow = [this] {
                return now_;
            };
            manager.EarlyMorningReminderTime_AM = 7;
            manager.MorningDailyReminderTime_AM = 10;
            // Given on the 24-hour clock: 20 comes out as a reminder at 20:00.
            manager.EveningDailyReminderTime_PM = 20;
        });
        world_.LoadSceneNow("Main");
        world_.Step(kFrame);
    }
    // The manager holds pointers to the preferences and the service. Members are destroyed in
    // reverse order, which would take both away before world_, so the world is shut down here
    // while they still exist.
    ~NotificationManagerTest() override { world_.Shutdown(); }

    // Makes the whole round trip and leaves the world running, so that a test can pause it more
    // than once.
    void GoToTheBackground() {
        world_.RequestPause();
        world_.Step(kFrame);
        world_.Resume(1);
        world_.Step(kFrame);
    }

    platform::World world_;
    platform::MemoryPreferenceStore preferences_;
    RecordingNotifications service_;
    DateTime now_ = At(9, 30);
    platform::log::Capture log_;
};

TEST_F(NotificationManagerTest, GoingToTheBackgroundSchedulesTodaysThreeRemindersInOrder) {
    // The switch was never set: reminders count as on.
    ASSERT_FALSE(preferences_.HasKey(NotificationManager::kEnabledKey));
    GoToTheBackground();
    const NotificationManager& manager = *NotificationManager::instance;
    ASSERT_EQ(service_.scheduled.size(), 3u);
    // Today's hours, minutes and seconds 0; the early one lies before the pause and is handed over
    // all the same, for the service to drop.
    EXPECT_EQ(service_.scheduled[0].fireTime, At(7));
    EXPECT_EQ(service_.scheduled[0].message, manager.EarlyMorningDailyReminderMessage);
    EXPECT_EQ(service_.scheduled[1].fireTime, At(10));
    EXPECT_EQ(service_.scheduled[1].message, manager.MorningDailyReminderMessage);
    EXPECT_EQ(service_.scheduled[2].fireTime, At(20));
    EXPECT_EQ(service_.scheduled[2].message, manager.EveningDailyReminderMessage);
    EXPECT_TRUE(log_.Contains("Setting Notifications"));
    EXPECT_TRUE(log_.Contains("(passed)"));
    // Just before midnight every reminder of the day has passed; they still belong to that day.
    service_.scheduled.clear();
    now_ = At(23, 59);
    GoToTheBackground();
    ASSERT_EQ(service_.scheduled.size(), 3u);
    EXPECT_EQ(service_.scheduled[2].fireTime, At(20));
}

TEST_F(NotificationManagerTest, TheSwitchIsKeptAndOffMeansNoReminders) {
    NotificationManager::SetInAppNotificationsEnabled(false);
    // The default of 9 is neither on nor off, so a key that was not written would show up here.
    EXPECT_EQ(preferences_.GetInt(NotificationManager::kEnabledKey, 9), 0);
    EXPECT_FALSE(NotificationManager::hasInAppNotificationsEnabled());
    GoToTheBackground();
    EXPECT_TRUE(service_.scheduled.empty());
    EXPECT_TRUE(log_.Contains("notifications disabled."));

    NotificationManager::SetInAppNotificationsEnabled(true);
    EXPECT_EQ(preferences_.GetInt(NotificationManager::kEnabledKey, 9), 1);
    // Switching back on counts from the next pause, with the same manager and no reload of the
    // scene.
    GoToTheBackground();
    EXPECT_EQ(service_.scheduled.size(), 3u);
}

TEST_F(NotificationManagerTest, ASecondManagerRemovesItselfAndLeavesItsObject) {
    // Taken before the second manager exists, to show afterwards that the instance was not
    // replaced.
    NotificationManager* first = NotificationManager::instance.get();
    platform::GameObject& other = world_.CreateObject("Other");
    other.AddComponent<NotificationManager>();
    world_.Step(kFrame);
    EXPECT_EQ(NotificationManager::instance.get(), first);
    // Only the component goes. The object stays, as it might carry other components that have
    // nothing to do with reminders.
    EXPECT_EQ(other.GetComponent<NotificationManager>(), nullptr);
    EXPECT_NE(world_.Find("Other"), nullptr);
}

}  // namespace
}  // namespace account
