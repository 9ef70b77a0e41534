/*
 * Runs the session, day-streak and card-count trackers together over one set of preferences and
 * checks what they report and store. The rig fills the preferences, hands the trackers their clock
 * and loggers, and only then lets them activate. Session events arrive through the backend client
 * in `recorded`, while the streak and card trackers add plain names to the shared list `named`.
 * Game time and the clock are separate: playing runs frames, and only being away or changing `now`
 * moves the date.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/events/SlotCompleteEvent.h"
#include "backend/AWS.h"
#include "backend/GameStatusChecker.h"
#include "platform/engine/World.h"
#include "platform/storage/MemoryPreferenceStore.h"
#include "platform/text/DateTime.h"
#include "promotions/DayStreakTracker.h"
#include "promotions/EntitiesCompletedTracker.h"
#include "promotions/SessionTracker.h"

namespace promotions {
namespace {

using platform::text::DateTime;
using platform::text::TimeSpan;

// The three trackers of the main scene over one device's preferences, a clock of their own and the
// backend client whose events they record.
class TrackersRig {
  public:
    // `kept` are the preferences an earlier run left on the device.
    explicit TrackersRig(const std::vector<std::pair<std::string, std::string>>& kept = {},
                         float keptLength = 0) {
        // Written before the trackers exist, so that they start up with what the earlier run left.
        for (const auto& [key, value] : kept) {
            preferences.SetString(key, value);
        }
        // A zero length leaves the key unset, as on a device's first start.
        if (keptLength > 0) {
            preferences.SetFloat(SessionTracker::kLengthKey, keptLength);
        }
        // A static limit shared by the process; the destructor puts it back to 0.
        backend::GameStatusChecker::EntitiesCompletedEventCap = 100;
        world.BeginActivationBatch();
        platform::GameObject& systems =
            world.CreateObject("Systems", nullptr, platform::TransformKind::Plain);
        aws = &systems.AddComponent<backend::AWS>();
        aws->preferences = &preferences;
        // Read at the time of use, so a test can switch players by assigning userId.
        aws->sources.userId = [this] {
            return userId;
        };
        // Also asked for through a function, so an event gets the identifier current when it is
        // recorded.
        aws->sources.sessionId = &SessionTracker::CurrentSessionGUID;
        events = backend::AWS::OnEventData.Connect(
            [this](const backend::EventData& event) { recorded.push_back(event); });
        sessions = &systems.AddComponent<SessionTracker>();
        sessions->preferences = &preferences;
        sessions->utcNow = [this] {
            return now;
        };
        auto& streak = systems.AddComponent<DayStreakTracker>();
        streak.preferences = &preferences;
        streak.utcNow = [this] {
            return now;
        };
        // Goes to the same list as the card tracker's names, which lets a test check the order
        // between the two.
        streak.logEvent = [this](const std::string& name) {
            named.push_back(name);
        };
        auto& counter = systems.AddComponent<EntitiesCompletedTracker>();
        counter.preferences = &preferences;
        counter.logEvent = [this](const std::string& name) {
            named.push_back(name);
        };
        world.EndActivationBatch();
        world.RunFrames(1, 0.1);
    }
    ~TrackersRig() { backend::GameStatusChecker::EntitiesCompletedEventCap = 0; }

    // Plays for `seconds` of game time.
    void Play(double seconds) { world.RunFrames(static_cast<int>(seconds * 10), 0.1); }
    // The frame after the pause request lets the pause be handled at the time of leaving, before
    // the clock moves on. The fraction of a second is cut off for the clock but not for Resume.
    void Away(double seconds) {
        world.RequestPause();
        world.RunFrames(1, 0.1);
        now += TimeSpan::FromSeconds(static_cast<int64_t>(seconds));
        world.Resume(seconds);
        world.RunFrames(1, 0.1);
    }
    void CompleteCard() { EventCallbacks::SlotCompleteEvent(nullptr).FireEvent(); }
    std::string Session() const { return preferences.GetString(SessionTracker::kGuidKey); }
    float Length() const { return preferences.GetFloat(SessionTracker::kLengthKey); }

    // Declared before the world so that it is destroyed after it; the components hold pointers to
    // it.
    platform::MemoryPreferenceStore preferences;
    platform::World world;
    // Ten minutes before midnight UTC, so a quarter of an hour is enough to reach the next day.
    DateTime now = DateTime::FromParts(2024, 3, 5, 23, 50).value();
    std::string userId = "player-1";
    std::vector<backend::EventData> recorded;
    std::vector<std::string> named;
    platform::Connection events;
    backend::AWS* aws = nullptr;
    SessionTracker* sessions = nullptr;
};

// Ten minutes away stays within the grace period and 31 minutes goes beyond it. The reported
// length is the 20 and 30 seconds played, 50 in total, without the 41 minutes of absence.
TEST(SessionTrackerTest, AShortAbsenceContinuesTheSessionAndALongOneEndsIt) {
    TrackersRig rig;
    const std::string first = rig.Session();
    // 32 hexadecimal digits and four hyphens.
    EXPECT_EQ(first.size(), 36u) << "a GUID from the first start";
    EXPECT_TRUE(rig.recorded.empty()) << "no Session_End on a first start";

    rig.Play(20);
    rig.Away(10 * 60);
    EXPECT_EQ(rig.Session(), first);
    rig.Play(30);
    rig.Away(31 * 60);
    ASSERT_EQ(rig.recorded.size(), 1u);
    const backend::EventData& end = rig.recorded[0];
    EXPECT_EQ(end.eventDescription, "Session_End");
    EXPECT_NEAR(end.numberInfo, 50, 0.5) << "both visits' play, none of the time away";
    // The ending has to be recorded before the new identifier is made, or it would be filed under
    // the next session.
    EXPECT_EQ(end.sessionID, first) << "the ended session's identifier";
    EXPECT_NE(rig.Session(), first);
    EXPECT_EQ(rig.Length(), 0);

    // From then on the events carry the new identifier.
    rig.aws->RecordEvent("Menu", "Button_Clicked");
    EXPECT_EQ(rig.recorded.back().sessionID, rig.Session());
}

TEST(SessionTrackerTest, TheSessionSpansLaunchesLessThanTheGracePeriodApart) {
    std::vector<std::pair<std::string, std::string>> kept;
    float length = 0;
    {
        // The inner scope ends the first run completely before the second rig is built; only the
        // copied preferences connect them.
        TrackersRig rig;
        rig.Play(12);
        rig.world.Shutdown();
        // Still the starting time, because Play does not move the clock.
        EXPECT_EQ(rig.preferences.GetString(SessionTracker::kEndTimeKey), "2024-03-05T23:50:00Z");
        for (const char* key : {SessionTracker::kGuidKey, SessionTracker::kEndTimeKey}) {
            kept.emplace_back(key, rig.preferences.GetString(key));
        }
        length = rig.Length();
    }
    EXPECT_NEAR(length, 12, 0.5);
    // The second rig's clock also starts at 23:50, so no time has passed between the two runs.
    TrackersRig again(kept, length);
    EXPECT_EQ(again.Session(), kept[0].second);
    EXPECT_TRUE(again.recorded.empty());
    again.Play(8);
    again.world.Shutdown();
    // The 12 seconds carried over plus the 8 played now.
    EXPECT_NEAR(again.Length(), 20, 0.5);
}

// The cards fall on 5 March twice, then at 00:05 on 6 March, on 7 March twice and on 9 March.
// Repeats within a day report nothing, and skipping the 8th puts the streak back to 1. The day is
// stored as its midnight, not as the time of the card.
TEST(DayStreakTrackerTest, ConsecutiveUtcDaysGrowTheStreakOnceADayAndAMissedDayResetsIt) {
    TrackersRig rig;
    rig.CompleteCard();
    rig.CompleteCard();
    rig.now += TimeSpan::FromMinutes(15);  // past midnight UTC
    rig.CompleteCard();
    rig.now += TimeSpan::FromDays(1);
    rig.CompleteCard();
    rig.CompleteCard();
    rig.now += TimeSpan::FromDays(2);
    rig.CompleteCard();
    EXPECT_EQ(rig.named, (std::vector<std::string>{"Days_in_a_row_1", "Days_in_a_row_2", "Days_in_a_row_3",
                                                   "Days_in_a_row_1"}));
    EXPECT_EQ(rig.preferences.GetString(DayStreakTracker::kLastDayKey), "2024-03-09T00:00:00Z");
}

TEST(EntitiesCompletedTrackerTest, EveryTenthCardIsReportedUpToTheCapPerPlayer) {
    TrackersRig rig;
    for (int card = 0; card < 120; ++card) {
        rig.CompleteCard();
    }
    // The first card also starts the day streak, so its name comes ahead of the tenth card's
    // report.
    std::vector<std::string> expected = {"Days_in_a_row_1"};
    // With the cap at 100, cards 110 and 120 are not reported, though they are still counted: the
    // stored total at the end is 120.
    for (int n = 10; n <= 100; n += 10) {
        expected.push_back("Entities_Completed_" + std::to_string(n) + "_");
    }
    EXPECT_EQ(rig.named, expected);

    // Another player on the same device counts from the start.
    rig.named.clear();
    rig.userId = "player-2";
    for (int card = 0; card < 10; ++card) {
        rig.CompleteCard();
    }
    // No streak name appears here: the streak is not kept per player, and this day has already
    // been counted on the device.
    EXPECT_EQ(rig.named, std::vector<std::string>{"Entities_Completed_10_"});
    EXPECT_EQ(rig.preferences.GetInt("EntitiesCompleted_player-1"), 120);
}

}  // namespace
}  // namespace promotions
