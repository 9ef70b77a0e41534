/*
 * Tests how the connection checker polls reachability on game time and shows or hides the offline
 * screen. Each test builds a StatusRig, ties a checker to its scripted network and offline screen,
 * and reads back the questions asked, the visible screen and the recorded events. The static
 * CheckOnline is tested beside the periodic check because it drives the same screen and events but
 * leaves isOffline alone.
 */
#include "backend/ConnectionChecker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "backend/StatusRig.h"

namespace backend {
namespace {

using backend_test::StatusRig;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kNoInternet = "Loading|Error_Popup_Shown|NetworkError|No internet";

ConnectionChecker& CreateChecker(StatusRig& rig, float interval) {
    return rig.Create<ConnectionChecker>("Connection", [&](ConnectionChecker& checker) {
        checker._checkIntervalInSeconds = interval;
        checker._offlineScreen = rig.screens.offline;
        checker.reachability = &rig.network;
    });
}

TEST(ConnectionCheckerTest, FirstChecksInTheFirstFrameWhoseGameTimeReachesTheInterval) {
    StatusRig rig;
    ConnectionChecker& checker = CreateChecker(rig, 5);
    // Nineteen frames of 0.25 s reach 4.75 s, just short of the interval, and the twentieth lands
    // on 5.0. The next check is then due at 10.0.
    rig.world.RunFrames(19, 0.25);
    EXPECT_EQ(rig.network.Questions(), 0);
    rig.world.RunFrames(1, 0.25);  // game time 5.0
    EXPECT_EQ(rig.network.Questions(), 1);
    EXPECT_FLOAT_EQ(checker.lastCheckTime, 5);
    rig.world.RunFrames(19, 0.25);
    EXPECT_EQ(rig.network.Questions(), 1);
    rig.world.RunFrames(1, 0.25);
    EXPECT_EQ(rig.network.Questions(), 2);
}

TEST(ConnectionCheckerTest, OfflineScreenShowsAtEveryOfflineCheckAndLeavesAtTheFirstOnlineOne) {
    StatusRig rig;
    rig.screens.lobby.Enter();
    ConnectionChecker& checker = CreateChecker(rig, 1);
    rig.world.RunFrames(4, 0.25);
    EXPECT_EQ(rig.screens.Showing(), "Lobby");  // online: another screen stays

    rig.network.SetReachable(false);
    rig.world.RunFrames(4, 0.25);
    EXPECT_TRUE(checker.isOffline);
    EXPECT_EQ(rig.screens.Showing(), "Offline");
    EXPECT_THAT(rig.events.texts, ElementsAre(kNoInternet));
    // The network is still down, so the second failed check records the same event again: the
    // event marks a failed check, not the change from online to offline.
    rig.world.RunFrames(4, 0.25);
    EXPECT_THAT(rig.events.texts, ElementsAre(kNoInternet, kNoInternet));

    rig.network.SetReachable(true);
    rig.world.RunFrames(4, 0.25);
    EXPECT_FALSE(checker.isOffline);
    EXPECT_EQ(rig.screens.Showing(), "");
    EXPECT_EQ(rig.events.texts.size(), 2u);
}

TEST(ConnectionCheckerTest, CheckOnlineChecksAtOnceWithoutTouchingThePeriodicResult) {
    StatusRig rig;
    // The long interval, with no frames run, keeps the periodic check out of this test.
    ConnectionChecker& checker = CreateChecker(rig, 1000);
    rig.network.SetReachable(false);
    EXPECT_FALSE(ConnectionChecker::CheckOnline());
    EXPECT_EQ(rig.screens.Showing(), "Offline");
    EXPECT_THAT(rig.events.texts, ElementsAre(kNoInternet));
    EXPECT_FALSE(checker.isOffline);

    rig.network.SetReachable(true);
    EXPECT_TRUE(ConnectionChecker::CheckOnline());
    EXPECT_EQ(rig.screens.Showing(), "");
    EXPECT_EQ(rig.events.texts.size(), 1u);
}

TEST(ConnectionCheckerTest, CheckOnlineWithoutACheckerCountsAsOnline) {
    {
        // This rig ends with the block, so the later call must not find its checker through static
        // state.
        StatusRig earlier;
        CreateChecker(earlier, 1);
    }
    StatusRig rig;
    rig.network.SetReachable(false);
    EXPECT_TRUE(ConnectionChecker::CheckOnline());
    EXPECT_THAT(rig.events.texts, IsEmpty());
    EXPECT_TRUE(rig.log.Contains(platform::log::Level::Error, "no network reachability"));
}

}  // namespace
}  // namespace backend
