#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "backend/AWS.h"
#include "backend/AWSFixture.h"
#include "backend/EventDataBatch.h"
#include "backend/EventQueue.h"
#include "platform/json/Json.h"

namespace backend {
namespace {

using platform::cloud::CloudInvokeRequest;
using platform::cloud::CloudInvokeResult;
using platform::cloud::ScriptedCloudFunctions;
using platform::text::DateTime;

constexpr const char* kBatchFunction = "Framework-RecordEventBatch";

// A preference store that counts what is written, to see what recording one event costs.
class CountingStore final : public platform::PreferenceStore {
  public:
    void DeleteKey(std::string_view key) override {
        if (auto found = values_.find(key); found != values_.end()) {
            values_.erase(found);
        }
    }
    void DeleteAll() override { values_.clear(); }
    void Save() override {}

    size_t bytesWritten = 0;

  protected:
    void Store(std::string_view key, Value value) override {
        if (const auto* text = std::get_if<std::string>(&value)) {
            bytesWritten += text->size();
        }
        values_.insert_or_assign(std::string(key), std::move(value));
    }
    const Value* Find(std::string_view key) const override {
        auto found = values_.find(key);
        return found == values_.end() ? nullptr : &found->second;
    }

  private:
    std::map<std::string, Value, std::less<>> values_;
};

// The events backend as the server keeps it: a send is stored once per id, whatever becomes of
// its answer. It can be down, or lose answers after storing.
class AnalyticsDeliveryTest : public testing::AWSFixture {
  protected:
    AnalyticsDeliveryTest() {
        backend_->Handle(kBatchFunction, [this](const CloudInvokeRequest& request) -> CloudInvokeResult {
            auto batch = platform::json::Read<EventDataBatch>(request.payload);
            EXPECT_TRUE(batch.ok());
            EXPECT_LE(batch->events.size(), AWS::kMaxEventsPerSend);
            EXPECT_LE(request.payload.size(), AWS::kMaxSendBytes);
            const nlohmann::json context = nlohmann::json::parse(request.clientContext, nullptr, false);
            const std::string id = context.is_object() ? context["custom"].value("sendId", "") : "";
            EXPECT_FALSE(id.empty()) << "every send names itself";
            sends_.push_back({id, request.payload});
            if (refuseNext_) {
                return *std::exchange(refuseNext_, std::nullopt);
            }
            // As the server refuses a send holding an event over the bound.
            for (const EventData& event : batch->events) {
                if (platform::json::WriteCompact(event).size() > AWS::kMaxEventBytes) {
                    return ScriptedCloudFunctions::Ok(
                        R"({"errorMessage":"an event is over the bound","errorType":"InvalidPayload"})");
                }
            }
            if (storedIds_.insert(id).second) {
                for (const EventData& event : batch->events) {
                    stored_.push_back(event.eventDescription);
                }
            }
            if (loseAnswers_ > 0) {
                --loseAnswers_;
                return ScriptedCloudFunctions::NetworkFailure(
                    "the connection was reset after the request went out");
            }
            return ScriptedCloudFunctions::Ok(R"({"recorded":1})");
        });
    }

    AWS& StartAWS(platform::PreferenceStore& preferences) {
        AWS& aws = CreateAWS(preferences);
        aws.utcNow = [this] {
            return now_;
        };
        Frames();
        aws.OnSettingsReceived(
            AWSEventSettings{.batchEvents = true, .sendInterval = 60, .immediateSendEvents = {}});
        return aws;
    }

    // One send interval of play: `count` events, then the periodic send and its answers.
    void PlayInterval(AWS& aws, int count) {
        for (int i = 0; i < count; ++i) {
            aws.RecordEvent("Lobby", "E" + std::to_string(recorded_++));
        }
        now_ = DateTime(now_.Time() + std::chrono::seconds(60));
        Frames(4);
    }

    std::vector<std::string> Recorded(int from, int to) const {
        std::vector<std::string> names;
        for (int i = from; i < to; ++i) {
            names.push_back("E" + std::to_string(i));
        }
        return names;
    }

    struct Send {
        std::string id;
        std::string payload;
    };

    DateTime now_ = DateTime::FromParts(2024, 3, 5, 12, 0, 0).value();
    int recorded_ = 0;
    std::vector<Send> sends_;
    std::set<std::string> storedIds_;
    std::vector<std::string> stored_;
    int loseAnswers_ = 0;
    std::optional<CloudInvokeResult> refuseNext_;
};

TEST_F(AnalyticsDeliveryTest, ADayOfFailedSendsArrivesOnceInChunksAfterward) {
    AWS& aws = StartAWS(preferences_);
    backend_->SetDown(true);
    for (int interval = 0; interval < 40; ++interval) {
        PlayInterval(aws, 60);
    }
    EXPECT_TRUE(stored_.empty());
    ASSERT_EQ(aws.PendingEventCount(), 2400u);

    // Back, but the answers of the first two sends are lost after the backend stored them.
    backend_->SetDown(false);
    loseAnswers_ = 2;
    for (int interval = 0; interval < 6; ++interval) {
        PlayInterval(aws, 5);
    }
    EXPECT_EQ(stored_, Recorded(0, recorded_));
    EXPECT_EQ(aws.PendingEventCount(), 0u);
    EXPECT_EQ(EventQueue::ReadStored(preferences_, AWS::kBatchedEventsKey).size(), 0u);

    // Each lost answer was followed by the same send again: the same id and the same events.
    size_t repeats = 0;
    for (size_t i = 1; i < sends_.size(); ++i) {
        if (sends_[i].id == sends_[i - 1].id) {
            EXPECT_EQ(sends_[i].payload, sends_[i - 1].payload);
            ++repeats;
        }
    }
    EXPECT_GE(repeats, 2u);
    EXPECT_GE(storedIds_.size(), 5u) << "2400 events take five sends at least";
}

TEST_F(AnalyticsDeliveryTest, LargeEventsGoInSendsUnderTheRequestLimit) {
    AWS& aws = StartAWS(preferences_);
    backend_->SetDown(true);
    const std::string big(60000, 'x');
    for (int i = 0; i < 300; ++i) {
        aws.RecordEvent("Lobby", "E" + std::to_string(recorded_++), 0, big);
    }
    // Too large for any send: dropped as it is recorded, with a line that says so.
    aws.RecordEvent("Lobby", "Huge", 0, std::string(AWS::kMaxEventBytes, 'x'));
    EXPECT_TRUE(log_.Contains(platform::log::Level::Error, "event Huge at Lobby not kept"));
    EXPECT_EQ(aws.PendingEventCount(), 300u);

    backend_->SetDown(false);
    for (int interval = 0; interval < 3; ++interval) {
        PlayInterval(aws, 0);
    }
    // 300 events of 60 KB are 18 MB: at least three sends, each checked against the limit above.
    EXPECT_EQ(stored_, Recorded(0, 300));
    EXPECT_GE(storedIds_.size(), 3u);
}

TEST_F(AnalyticsDeliveryTest, TheQueueKeepsTheNewestEventsWithOneLineForTheDropped) {
    AWS& aws = StartAWS(preferences_);
    backend_->SetDown(true);
    PlayInterval(aws, 100);
    // The first 100 wait in a send that failed; they stay, as the backend may have them.
    ASSERT_TRUE(aws.BatchSendInFlight() || aws.PendingEventCount() == 100u);
    for (int i = 0; i < 10100; ++i) {
        aws.RecordEvent("Lobby", "E" + std::to_string(recorded_++));
    }
    EXPECT_EQ(aws.PendingEventCount(), EventQueue::kMaxEvents);
    std::vector<std::string> expected = Recorded(0, 100);
    // The oldest of the others make room for the newest.
    const std::vector<std::string> newest = Recorded(300, recorded_);
    expected.insert(expected.end(), newest.begin(), newest.end());
    std::vector<std::string> pending;
    for (const EventData& event : aws.PendingEvents()) {
        pending.push_back(event.eventDescription);
    }
    EXPECT_EQ(pending, expected);
    std::vector<std::string> storedNames;
    for (const EventData& event : EventQueue::ReadStored(preferences_, AWS::kBatchedEventsKey)) {
        storedNames.push_back(event.eventDescription);
    }
    EXPECT_EQ(storedNames, expected);

    PlayInterval(aws, 0);
    EXPECT_EQ(log_.Count("!aws - dropped the 200 oldest unsent events: at most 10000 are kept"), 1u);
    EXPECT_EQ(log_.Count("oldest unsent events"), 1u);
}

TEST_F(AnalyticsDeliveryTest, RecordingAnEventRewritesLittleOfALongQueue) {
    CountingStore store;
    AWS& aws = StartAWS(store);
    backend_->SetDown(true);
    for (int interval = 0; interval < 50; ++interval) {
        PlayInterval(aws, 100);
    }
    ASSERT_EQ(aws.PendingEventCount(), 5000u);
    const size_t eventBytes = platform::json::WriteGeneral(aws.PendingEvents().front()).size();
    store.bytesWritten = 0;
    aws.RecordEvent("Lobby", "One_More");
    // A short segment of events and the index at most, not the 5000 events before it.
    EXPECT_LT(store.bytesWritten, 100 * eventBytes);
    EXPECT_GT(store.bytesWritten, eventBytes);
}

TEST_F(AnalyticsDeliveryTest, ASendRefusedForItsContentIsDroppedAndTheRestFollows) {
    struct Case {
        const char* name;
        CloudInvokeResult answer;
        bool dropped;
    };
    const Case cases[] = {
        {"refused payload",
         ScriptedCloudFunctions::Ok(
             R"({"errorMessage":"events[0] is 70000 bytes","errorType":"InvalidPayload"})"),
         true},
        {"over the day's bound",
         ScriptedCloudFunctions::Ok(R"({"errorMessage":"at most 5000 a day","errorType":"Refused"})"), false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        stored_.clear();
        storedIds_.clear();
        recorded_ = 0;
        platform::MemoryPreferenceStore preferences;
        AWS& aws = StartAWS(preferences);
        refuseNext_ = entry.answer;
        PlayInterval(aws, 3);
        PlayInterval(aws, 2);
        EXPECT_EQ(stored_, entry.dropped ? Recorded(3, 5) : Recorded(0, 5));
        EXPECT_EQ(aws.PendingEventCount(), 0u);
        world_->DestroyImmediate(aws.gameObject());
    }
}

// An older version kept events of any size; one over the bound that the backend refuses goes alone,
// so that its refusal does not take the events beside it.
TEST_F(AnalyticsDeliveryTest, AStoredEventOverTheBoundIsRefusedAlone) {
    platform::MemoryPreferenceStore preferences;
    std::vector<EventData> stored(4);
    for (size_t i = 0; i < stored.size(); ++i) {
        stored[i].eventDescription = "E" + std::to_string(i);
    }
    stored[1].location = std::string(AWS::kMaxEventBytes, 'x');
    preferences.SetString(AWS::kBatchedEventsKey, platform::json::WriteGeneral(stored));
    AWS& aws = StartAWS(preferences);
    now_ = DateTime(now_.Time() + std::chrono::seconds(60));
    Frames(6);
    EXPECT_EQ(stored_, (std::vector<std::string>{"E0", "E2", "E3"}));
    EXPECT_EQ(aws.PendingEventCount(), 0u);
}

}  // namespace
}  // namespace backend
