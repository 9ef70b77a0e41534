/*
 * Checks how the AWS component records analytics events, stores them and decides when to send
 * them, with scripted functions in place of the backend. Events are queued and stored as they are
 * recorded, then leave in a batch at the start, at a periodic send or when an event named in the
 * settings asks for it; without batching they go one by one. The fixture's handlers collect what
 * arrives in taken_ and singles_. Time is the fixture's now_, so a test moves the clock with
 * Advance and then runs Frames to let the component act on it.
 */
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/loading/LoadingController.h"
#include "backend/AWS.h"
#include "backend/AWSFixture.h"
#include "backend/DeviceChecker.h"
#include "backend/EventDataBatch.h"
#include "backend/EventQueue.h"
#include "backend/GameSettings.h"
#include "platform/json/Json.h"

namespace backend {
namespace {

using platform::cloud::CloudInvokeRequest;
using platform::cloud::CloudInvokeResult;
using platform::cloud::ScriptedCloudFunctions;
using platform::text::DateTime;

constexpr const char* kBatchFunction = "Framework-RecordEventBatch";
constexpr const char* kSingleFunction = "Framework-RecordEvent";

AWSEventSettings Batching(int32_t interval, std::vector<std::string> immediate = {}) {
    return {.batchEvents = true, .sendInterval = interval, .immediateSendEvents = std::move(immediate)};
}

// The descriptions of the events in a list, in order: what most checks compare.
std::vector<std::string> Descriptions(const std::vector<EventData>& events) {
    std::vector<std::string> descriptions;
    for (const EventData& event : events) {
        descriptions.push_back(event.eventDescription);
    }
    return descriptions;
}

class AnalyticsTest : public testing::AWSFixture {
  protected:
    AnalyticsTest() {
        // The payload must parse even when the answer is going to be a failure, as that check
        // comes first. A set batchAnswer_ is given to every batch until the test resets it, and
        // the events of those batches do not reach taken_.
        backend_->Handle(kBatchFunction, [this](const CloudInvokeRequest& request) -> CloudInvokeResult {
            auto batch = platform::json::Read<EventDataBatch>(request.payload);
            EXPECT_TRUE(batch.ok());
            if (batchAnswer_) {
                return *batchAnswer_;
            }
            for (EventData& event : batch->events) {
                taken_.push_back(std::move(event));
            }
            return ScriptedCloudFunctions::Ok("{}");
        });
        backend_->Handle(kSingleFunction, [this](const CloudInvokeRequest& request) -> CloudInvokeResult {
            auto event = platform::json::Read<EventData>(request.payload);
            EXPECT_TRUE(event.ok());
            singles_.push_back(*event);
            return ScriptedCloudFunctions::Ok("{}");
        });
    }

    // The clock is replaced before the first frame, so that the component starts on the test's
    // time. No settings have arrived when this returns, so events recorded next stay queued until
    // the test delivers some.
    AWS& StartAWS() {
        AWS& aws = CreateAWS();
        aws.utcNow = [this] {
            return now_;
        };
        Frames();
        return aws;
    }

    // Moves the clock alone. A send that becomes due this way goes out when the test next runs
    // frames.
    void Advance(int seconds) { now_ = DateTime(now_.Time() + std::chrono::seconds(seconds)); }

    std::vector<std::string> StoredDescriptions() const {
        return Descriptions(EventQueue::ReadStored(preferences_, AWS::kBatchedEventsKey));
    }

    DateTime now_ = DateTime::FromParts(2024, 3, 5, 12, 0, 0).value();
    // Set: the batch function answers this instead of taking the events.
    std::optional<CloudInvokeResult> batchAnswer_;
    // Events in order of arrival over all batches, so a repeated or reordered send shows up in a
    // plain comparison.
    std::vector<EventData> taken_;
    std::vector<EventData> singles_;
};

TEST_F(AnalyticsTest, EventCarriesTheCallersFactsAndThePlayersContext) {
    AWS& aws = StartAWS();
    aws._dbid = "db-9";
    aws._country = "GB";
    aws.sources.userId = [] {
        return std::string("fb-1");
    };
    aws.sources.sessionId = [] {
        return std::string("session-1");
    };
    std::vector<EventData> heard;
    // No frame runs between the two RecordEvent calls and the check of heard, so listeners have to
    // be called from within RecordEvent.
    auto listening = AWS::OnEventData.Connect([&](EventData event) { heard.push_back(std::move(event)); });

    auto& checker = world_->CreateObject("Device").AddComponent<DeviceChecker>();
    aws._deviceChecker = checker;
    checker.DeviceInfo = DeviceInfo{"idfa-1", "Pixel", "Android 14"};
    // Numbers and texts alternate in the arguments: 2.5 becomes numberInfo, USD eventDescription2,
    // 12.75 numberInfo2 and third eventDescription3.
    aws.RecordEvent("Card A", "Money_Won", 2.5f, "USD", 12.75f, "third");
    // Emptying the record while the checker stays attached makes the next event fall back to the
    // platform's device facts.
    checker.DeviceInfo.reset();
    aws.RecordEvent("Lobby", "Lobby_Ready");

    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], (EventData{.UID = "fb-1",
                                   .DBID = "db-9",
                                   .gameName = "tarrowin",
                                   .sessionID = "session-1",
                                   .version = device_.appVersion,
                                   .IDFA = "idfa-1",
                                   .deviceModel = "Pixel",
                                   .os = "Android 14",
                                   .country = "GB",
                                   .location = "Card A",
                                   .numberInfo = 2.5f,
                                   .numberInfo2 = 12.75f,
                                   .eventDescription = "Money_Won",
                                   .eventDescription2 = "USD",
                                   .eventDescription3 = "third"}));
    // No device record yet: the platform's model and system, no identifier; numbers default to 0.
    EXPECT_EQ(heard[1].IDFA, "");
    EXPECT_EQ(heard[1].deviceModel, device_.deviceModel);
    EXPECT_EQ(heard[1].os, device_.operatingSystem);
    EXPECT_EQ(heard[1].numberInfo, 0.f);
    EXPECT_EQ(heard[1].numberInfo2, 0.f);
    EXPECT_EQ(heard[1].eventDescription2, std::nullopt);
    // The stored batch keeps absent descriptions as null.
    EXPECT_NE(preferences_.GetString(std::string(AWS::kBatchedEventsKey) + ".0")
                  .find(R"("eventDescription2":null)"),
              std::string::npos);
}

// A transition is an event at the new location that carries the previous one in eventDescription2,
// so the old location must be read before it is replaced. Here Loading, Card A and Card B form
// that chain, and the last event takes Card B as its location.
TEST_F(AnalyticsTest, TransitionsRememberTheLocation) {
    AWS& aws = StartAWS();
    EXPECT_EQ(aws.LastTransitionEventLocation(), "Loading");
    aws.RecordEventFromCurrentLocation("Link_Clicked", 0, "https://example.com");
    aws.RecordTransition("Card A");
    aws.RecordTransition("Card B");
    aws.RecordEventFromCurrentLocation("Nothing_Won");

    const auto& events = aws.PendingEvents();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].location, "Loading");
    EXPECT_EQ(events[1].location, "Card A");
    EXPECT_EQ(events[1].eventDescription, "Transition");
    EXPECT_EQ(events[1].eventDescription2, "Loading");
    EXPECT_EQ(events[2].eventDescription2, "Card A");
    EXPECT_EQ(events[3].location, "Card B");
}

TEST_F(AnalyticsTest, EventsBeforeTheSettingsLeaveInOneBatch) {
    struct Case {
        const char* name;
        std::vector<std::string> immediate;
        // Whether the batch leaves as the settings arrive rather than at the first fixed step.
        bool atOnce;
    };
    // Both cases record the same three events before any settings. Naming Login_Guest as immediate
    // shows that the settings are also matched against events already waiting, not just against
    // later ones.
    const Case cases[] = {{"at the first fixed step", {}, false}, {"at once", {"Login_Guest"}, true}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        taken_.clear();
        backend_->ClearCalls();
        // A store of its own for each case, so that events left by one cannot be sent as the
        // cached batch of the next.
        platform::MemoryPreferenceStore preferences;
        AWS& aws = CreateAWS(preferences);
        aws.utcNow = [this] {
            return now_;
        };
        Frames();
        aws.RecordEvent("Loading", "App_Start");
        aws.RecordEvent("Loading", "Login_Guest");
        aws.RecordEvent("Lobby", "Lobby_Ready");
        Frames(3);
        EXPECT_EQ(backend_->CallCount(kBatchFunction), 0u);

        aws.OnSettingsReceived(Batching(60, entry.immediate));
        // Counted before another frame runs: a call seen here was made inside OnSettingsReceived
        // itself.
        EXPECT_EQ(backend_->CallCount(kBatchFunction), entry.atOnce ? 1u : 0u);
        EXPECT_EQ(log_.Contains("!aws - Found matching case: Login_Guest, sending events immediately"),
                  entry.atOnce);
        Frames(3);
        // Still one call in both cases: after a batch that left at once, the first fixed step must
        // not send the same events again.
        EXPECT_EQ(backend_->CallCount(kBatchFunction), 1u);
        EXPECT_EQ(Descriptions(taken_),
                  (std::vector<std::string>{"App_Start", "Login_Guest", "Lobby_Ready"}));
        // An emptied queue removes its key from the store instead of leaving an empty list there.
        EXPECT_FALSE(preferences.HasKey(AWS::kBatchedEventsKey));
        // The component goes before the local store it was given leaves scope, and before the next
        // case creates another one.
        world_->DestroyImmediate(aws.gameObject());
        log_.Clear();
    }
}

TEST_F(AnalyticsTest, WithoutBatchingEachEventGoesAlone) {
    AWS& aws = StartAWS();
    aws.RecordEvent("Loading", "Before_Settings");
    // Turning batching off does not split up what was queued earlier: Before_Settings still leaves
    // through the batch function, while the two events recorded after this go through the single
    // one.
    aws.OnSettingsReceived(
        AWSEventSettings{.batchEvents = false, .sendInterval = 30, .immediateSendEvents = {}});
    aws.RecordEvent("Lobby", "Lobby_Ready");
    aws.RecordEvent("Lobby", "Refresh_Screen", 2);
    Frames(2);

    EXPECT_EQ(Descriptions(singles_), (std::vector<std::string>{"Lobby_Ready", "Refresh_Screen"}));
    EXPECT_EQ(Descriptions(taken_), std::vector<std::string>{"Before_Settings"});
    // A single event goes through the compact writer: an absent description is "".
    EXPECT_NE(backend_->PayloadsOf(kSingleFunction).at(0).find(R"("eventDescription2":"")"),
              std::string::npos);
}

// The clock runs 0, 30, 31, 60. The first periodic send is at 0, the immediate one at 30, and
// Refresh_Screen is recorded at 31. It leaves at 60; had the immediate send restarted the
// interval, it would have waited until 90.
TEST_F(AnalyticsTest, ImmediateEventSendsTheBatchButLeavesThePeriodicClockAlone) {
    AWS& aws = StartAWS();
    aws.OnSettingsReceived(Batching(60, {"Lobby_Ready"}));
    Frames();  // the first fixed step sends what there is: nothing
    EXPECT_TRUE(log_.Contains("!aws - No Events recorded"));

    Advance(30);
    aws.RecordEvent("Loading", "App_Initialised");
    aws.RecordEvent("Lobby", "Lobby_Ready");
    Frames();
    EXPECT_EQ(Descriptions(taken_), (std::vector<std::string>{"App_Initialised", "Lobby_Ready"}));

    Advance(1);
    aws.RecordEvent("Lobby", "Refresh_Screen");
    Frames(5);
    // Refresh_Screen is not an immediate event, so five frames at second 31 leave it queued.
    EXPECT_EQ(taken_.size(), 2u);
    // Sixty seconds after the last periodic send, not after the immediate one.
    Advance(29);
    Frames(3);
    EXPECT_EQ(Descriptions(taken_),
              (std::vector<std::string>{"App_Initialised", "Lobby_Ready", "Refresh_Screen"}));
    EXPECT_FALSE(preferences_.HasKey(AWS::kBatchedEventsKey));
}

// The earlier run's events are written as one list directly under the key, a form that both
// ReadStored and the component's start must accept. The two are identical on purpose: equal
// content is no reason to drop one.
TEST_F(AnalyticsTest, StoredBatchOfThePreviousRunLeavesOnceAtStart) {
    EventData previous;
    previous.eventDescription = "Session_End";
    preferences_.SetString(AWS::kBatchedEventsKey,
                           platform::json::WriteGeneral(std::vector<EventData>{previous, previous}));
    AWS& aws = CreateAWS();
    aws.utcNow = [this] {
        return now_;
    };
    // Recorded while the component is created, before it starts: it must not overwrite the stored batch.
    aws.RecordEvent("Loading", "Early");
    EXPECT_EQ(StoredDescriptions(), (std::vector<std::string>{"Session_End", "Session_End"}));

    // The first frame starts the component and sends the cached events without waiting for
    // settings. Their answer is handled in the next frame, which is why the store still holds them
    // after this one.
    Frames();
    EXPECT_TRUE(log_.Contains("!aws - Sending cached events"));
    ASSERT_EQ(backend_->CallCount(kBatchFunction), 1u);
    // Until the backend has them, the store holds everything unsent.
    EXPECT_EQ(StoredDescriptions(), (std::vector<std::string>{"Session_End", "Session_End", "Early"}));
    Frames();
    EXPECT_EQ(Descriptions(taken_), (std::vector<std::string>{"Session_End", "Session_End"}));
    EXPECT_EQ(StoredDescriptions(), std::vector<std::string>{"Early"});

    // Early was recorded before the start but is not part of the cached batch; it waits for the
    // settings and makes the second call.
    aws.OnSettingsReceived(Batching(60));
    Frames(3);
    EXPECT_EQ(Descriptions(taken_), (std::vector<std::string>{"Session_End", "Session_End", "Early"}));
    EXPECT_EQ(backend_->CallCount(kBatchFunction), 2u);
}

TEST_F(AnalyticsTest, FailedSendKeepsItsEventsInOrderAheadOfNewOnes) {
    struct Case {
        const char* name;
        CloudInvokeResult failure;
    };
    // Three ways to fail: the function reports an error, it answers normally with an errorMessage
    // field, or no answer comes. The second has an empty message, so the presence of the field has
    // to count as failure, not its text.
    const Case cases[] = {
        {"function error", ScriptedCloudFunctions::FunctionError("Task timed out after 3.00 seconds")},
        {"error with an empty message", ScriptedCloudFunctions::Ok(R"({"errorMessage":""})")},
        {"no answer", ScriptedCloudFunctions::NetworkFailure("connection refused by 127.0.0.1 port 9")},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        taken_.clear();
        platform::MemoryPreferenceStore preferences;
        AWS& aws = CreateAWS(preferences);
        aws.utcNow = [this] {
            return now_;
        };
        Frames();
        aws.OnSettingsReceived(Batching(10));
        aws.RecordEvent("Lobby", "First");
        aws.RecordEvent("Lobby", "Second");

        batchAnswer_ = entry.failure;
        // The first fixed step sends both events and the send fails. The clock stands still, so
        // the 10-second interval does not pass and the events stay pending.
        Frames(3);
        EXPECT_EQ(aws.PendingEvents().size(), 2u);
        aws.RecordEvent("Lobby", "Third");
        EXPECT_EQ(Descriptions(EventQueue::ReadStored(preferences, AWS::kBatchedEventsKey)),
                  (std::vector<std::string>{"First", "Second", "Third"}));

        batchAnswer_.reset();
        // Makes the next periodic send due. First and Second leave again, and Third follows in a
        // send of its own, which is why several frames are run.
        Advance(10);
        // The failed send goes again as it was, and what was recorded since follows once it is taken.
        Frames(5);
        EXPECT_EQ(Descriptions(taken_), (std::vector<std::string>{"First", "Second", "Third"}));
        EXPECT_FALSE(preferences.HasKey(AWS::kBatchedEventsKey));
        EXPECT_TRUE(aws.PendingEvents().empty());
        world_->DestroyImmediate(aws.gameObject());
    }
}

// While the first answer is held back, both triggers fire: another immediate event and the end of
// the 10-second interval. Neither may start a second call, since the events in flight are still
// queued and could be sent twice.
TEST_F(AnalyticsTest, OneBatchInFlightAtATime) {
    AWS& aws = StartAWS();
    aws.OnSettingsReceived(Batching(10, {"Now"}));
    backend_->SetHolding(true);
    aws.RecordEvent("Lobby", "Now");
    aws.RecordEvent("Lobby", "Later");
    aws.RecordEvent("Lobby", "Now");
    Advance(10);
    Frames(3);
    EXPECT_EQ(backend_->CallCount(kBatchFunction), 1u);
    EXPECT_TRUE(aws.BatchSendInFlight());

    // Once the first is taken, what was asked for meanwhile follows, each event once.
    EXPECT_EQ(backend_->ReleaseHeld(), 1u);
    // The clock has not moved since the release, so the second call comes from the requests made
    // during the first, not from a new interval. It carries Later and the second Now.
    Frames();
    EXPECT_EQ(backend_->CallCount(kBatchFunction), 2u);
    backend_->ReleaseHeld();
    Frames();
    EXPECT_EQ(Descriptions(taken_), (std::vector<std::string>{"Now", "Later", "Now"}));
    EXPECT_FALSE(preferences_.HasKey(AWS::kBatchedEventsKey));
}

// Settings without an analytics part give no permission to send, but recording and storing go on,
// so the events are kept for a later run.
TEST_F(AnalyticsTest, SettingsWithoutAnalyticsKeepEveryEvent) {
    AWS& aws = StartAWS();
    aws.RecordEvent("Loading", "App_Start");
    GameSettings::gameSettings = settings{};
    GameSettings::GrabedSettings.Raise();
    // Only the first settings count.
    GameSettings::gameSettings->awsEventSettings = Batching(1);
    GameSettings::GrabedSettings.Raise();
    aws.RecordEvent("Lobby", "Lobby_Ready");
    // At the ignored interval of one second, a send would be long overdue by now; no call shows
    // that the second settings were not taken.
    Advance(100);
    Frames(10);
    EXPECT_EQ(backend_->CallCount(kBatchFunction), 0u);
    EXPECT_EQ(StoredDescriptions(), (std::vector<std::string>{"App_Start", "Lobby_Ready"}));
}

TEST_F(AnalyticsTest, GameReadyRecordsTheAppEntryAndEndsTheFirstLaunch) {
    AWS& aws = StartAWS();
    // Starting the component does not write the key; that is left to the game becoming ready.
    EXPECT_FALSE(preferences_.HasKey(AWS::kFirstLaunchKey));
    app::LoadingController::OnGameReady.Raise();
    // The default passed here is 1, so reading 0 proves that the value was written and is not
    // merely absent.
    EXPECT_EQ(preferences_.GetInt(AWS::kFirstLaunchKey, 1), 0);
    ASSERT_EQ(aws.PendingEvents().size(), 1u);
    EXPECT_EQ(aws.PendingEvents()[0].location, "Loading");
    EXPECT_EQ(aws.PendingEvents()[0].eventDescription, "App_Initialised");

    // A destroyed component hears no more.
    world_->DestroyImmediate(aws.gameObject());
    app::LoadingController::OnGameReady.Raise();
    EXPECT_EQ(AWS::Instance, nullptr);
}

}  // namespace
}  // namespace backend
