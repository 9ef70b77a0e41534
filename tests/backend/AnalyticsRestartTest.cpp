/*
 * Follows analytics events across three runs of the app that share one preference file, to show
 * that events recorded during an outage arrive once and in order. Each AppRun has its own world
 * and backend, so only the file on disk carries events from one run to the next. The list of taken
 * events and the clock belong to the test and are passed in by reference, which lets them span the
 * runs.
 */
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend/AWS.h"
#include "backend/EventDataBatch.h"
#include "platform/cloud/ScriptedCloudFunctions.h"
#include "platform/engine/World.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/storage/SqlitePreferenceStore.h"
#include "platform/storage/TemporaryFolder.h"

namespace backend {
namespace {

using platform::cloud::CloudInvokeRequest;
using platform::cloud::ScriptedCloudFunctions;
using platform::text::DateTime;

// One run of the app: a world with the backend client over the preference file on disk.
struct AppRun {
    AppRun(const std::filesystem::path& preferenceFile, std::vector<std::string>& taken, const DateTime& now)
        : preferences(preferenceFile) {
        // Notes an event as taken only when the backend handles the batch, so a send that fails
        // while the backend is down leaves the list untouched.
        backend->Handle("Framework-RecordEventBatch", [&taken](const CloudInvokeRequest& request) {
            auto batch = platform::json::Read<EventDataBatch>(request.payload);
            EXPECT_TRUE(batch.ok());
            for (const EventData& event : batch->events) {
                taken.push_back(event.eventDescription);
            }
            return ScriptedCloudFunctions::Ok("{}");
        });
        aws = &world->CreateObject("AWS").AddComponent<AWS>();
        aws->lambdaClientFactory = [this](AWS::CredentialsSource, const std::string&) {
            return backend;
        };
        aws->preferences = &preferences;
        aws->utcNow = [&now] {
            return now;
        };
    }

    void Frames(int count) { world->RunFrames(count, 1.0 / 60.0); }

    // Declared before world so that it is destroyed after it: the component holds a raw pointer to
    // this store.
    platform::SqlitePreferenceStore preferences;
    std::unique_ptr<platform::World> world = std::make_unique<platform::World>();
    std::shared_ptr<ScriptedCloudFunctions> backend =
        std::make_shared<ScriptedCloudFunctions>(world->mainThreadQueue());
    AWS* aws = nullptr;
};

TEST(AnalyticsRestartTest, EventsRecordedWhileTheBackendIsDownReachItOnceAfterARestart) {
    platform::storage_test::TemporaryFolder folder;
    ASSERT_TRUE(folder.Ok());
    const auto file = folder / "preferences.sqlite";
    platform::log::Capture log;
    std::vector<std::string> taken;
    DateTime now = DateTime::FromParts(2024, 3, 5, 12, 0, 0).value();
    const auto later = [&](int seconds) {
        now = DateTime(now.Time() + std::chrono::seconds(seconds));
    };
    // Login_Guest asks for a send as soon as it is recorded. The other events wait for the
    // five-second interval.
    const AWSEventSettings settings{
        .batchEvents = true, .sendInterval = 5, .immediateSendEvents = {"Login_Guest"}};

    {
        AppRun run(file, taken, now);
        run.backend->SetDown(true);
        run.Frames(1);
        run.aws->OnSettingsReceived(settings);
        run.aws->RecordEvent("Loading", "App_Start");
        run.aws->RecordEvent("Loading", "Login_Guest");
        run.aws->RecordEvent("Lobby", "Lobby_Ready");
        for (int attempt = 0; attempt < 3; ++attempt) {
            // Moves the clock by one full interval, so each round makes a new send due. The frames
            // then give the failure time to come back and its events time to return to the pending
            // list.
            later(5);
            run.Frames(3);
        }
        EXPECT_GE(run.backend->CallCount("Framework-RecordEventBatch"), 3u);
        // Repeated failures neither lose nor duplicate the three events.
        EXPECT_EQ(run.aws->PendingEvents().size(), 3u);
        // The app is closed with the backend still down.
    }
    EXPECT_TRUE(taken.empty());
    // Tearing a world down whole leaves no dangling client behind.
    EXPECT_EQ(AWS::Instance, nullptr);

    {
        AppRun run(file, taken, now);
        // Recorded as the scene is built, before the component starts.
        run.aws->RecordEvent("Loading", "Second_Run");
        // These frames come before the settings: the batch stored by the first run leaves at start
        // without waiting for them.
        run.Frames(3);
        run.aws->OnSettingsReceived(settings);
        run.aws->RecordEvent("Lobby", "Lobby_Ready_Again");
        // Makes the periodic send due for whatever the earlier sends did not take.
        later(5);
        run.Frames(3);
        EXPECT_TRUE(run.aws->PendingEvents().empty());
    }
    EXPECT_EQ(taken, (std::vector<std::string>{"App_Start", "Login_Guest", "Lobby_Ready", "Second_Run",
                                               "Lobby_Ready_Again"}));

    {
        // Nothing is left over to be sent again.
        AppRun run(file, taken, now);
        run.Frames(3);
        // A batch left in the store would have gone out during the start, so zero calls together
        // with the missing key show that the second run cleared it.
        EXPECT_EQ(run.backend->CallCount("Framework-RecordEventBatch"), 0u);
        EXPECT_FALSE(run.preferences.HasKey(AWS::kBatchedEventsKey));
    }
}

}  // namespace
}  // namespace backend
