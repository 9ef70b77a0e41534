/*
 * Checks that an event queue and its saved copy in a preference store stay in step. Load ties a
 * queue to a store and a key; later changes are then read back through a second queue or through
 * ReadStored. One test applies a seeded random mix of appends, pending sends and removals, while
 * the others use fixed counts to pin down the size limit, the older stored layout and unreadable
 * text. Events carry a running number, so order and losses show in their names.
 */
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend/EventQueue.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/storage/MemoryPreferenceStore.h"

namespace backend {
namespace {

constexpr const char* kKey = "BatchedEvents";

EventData Event(int number) {
    EventData event;
    event.eventDescription = "E" + std::to_string(number);
    return event;
}

std::vector<std::string> Names(const std::vector<EventData>& events) {
    std::vector<std::string> names;
    for (const EventData& event : events) {
        names.push_back(event.eventDescription);
    }
    return names;
}

// Whatever happens to the queue, a run ending after any call finds in the store what the queue
// held: the same events in order, and the same pending send.
TEST(EventQueueTest, TheStoreFollowsEveryChangeOfTheQueue) {
    platform::log::Capture log;
    platform::MemoryPreferenceStore store;
    EventQueue queue;
    queue.Load(&store, kKey);
    // The fixed seed makes mt19937 produce the same numbers on each run, so a failing step can be
    // reproduced.
    std::mt19937 random(7);
    int next = 0;
    bool full = false;
    for (int step = 0; step < 150; ++step) {
        // Of the ten values, 0 appends a burst of 1500 and 1 to 5 append up to 40 events. 6 and 7
        // mark a pending send if there is none and the queue holds something; otherwise they fall
        // through, like 8 and 9, to removing the pending events.
        const int choice = static_cast<int>(random() % 10);
        if (choice < 6) {
            // Bursts, so that the bound is reached and passed now and then.
            const int burst = choice == 0 ? 1500 : 1 + static_cast<int>(random() % 40);
            for (int i = 0; i < burst; ++i) {
                queue.Append(Event(next++));
            }
        } else if (choice < 8 && !queue.Empty() && !queue.PendingSend()) {
            // Ranges from 1 to the smaller of the queue's size and 500, so a pending send never
            // claims more events than are held.
            const size_t count = 1 + random() % std::min<size_t>(queue.Size(), 500);
            queue.SetPendingSend({.id = "send" + std::to_string(step), .events = count});
        } else if (queue.PendingSend()) {
            queue.TakeFront(queue.PendingSend()->events);
        }
        ASSERT_LE(queue.Size(), EventQueue::kMaxEvents);
        // Remembers whether the limit was ever reached; without it the size check above could pass
        // on a queue that stayed small.
        full = full || queue.Size() == EventQueue::kMaxEvents;
        if (step % 10 == 0) {
            SCOPED_TRACE(step);
            EventQueue reloaded;
            EXPECT_EQ(reloaded.Load(&store, kKey), queue.Size());
            ASSERT_EQ(Names(reloaded.All()), Names(queue.All()));
            ASSERT_EQ(reloaded.PendingSend().has_value(), queue.PendingSend().has_value());
            if (queue.PendingSend()) {
                EXPECT_EQ(reloaded.PendingSend()->id, queue.PendingSend()->id);
                EXPECT_EQ(reloaded.PendingSend()->events, queue.PendingSend()->events);
            }
        }
    }
    EXPECT_TRUE(full) << "the bound was never reached";
    while (!queue.Empty()) {
        queue.TakeFront(queue.Size());
    }
    EXPECT_FALSE(store.HasKey(kKey));
}

TEST(EventQueueTest, BeyondTheBoundTheOldestOutsideThePendingSendGo) {
    platform::MemoryPreferenceStore store;
    EventQueue queue;
    queue.Load(&store, kKey);
    for (int i = 0; i < 100; ++i) {
        queue.Append(Event(i));
    }
    queue.SetPendingSend({.id = "first", .events = 40});
    size_t dropped = 0;
    // Appends 10005 events to the 100 already held, 10105 in total, which is 105 over the limit.
    // E0 to E39 are pending and stay, so E40 to E144 go and index 40 then holds E145.
    for (int i = 100; i < 10105; ++i) {
        dropped += queue.Append(Event(i));
    }
    EXPECT_EQ(dropped, 105u);
    EXPECT_EQ(queue.Size(), EventQueue::kMaxEvents);
    EXPECT_EQ(queue.At(39).eventDescription, "E39");
    EXPECT_EQ(queue.At(40).eventDescription, "E145");
    EXPECT_EQ(queue.At(queue.Size() - 1).eventDescription, "E10104");
    EXPECT_EQ(Names(EventQueue::ReadStored(store, kKey)), Names(queue.All()));
}

TEST(EventQueueTest, EventsOfAnOlderVersionAndThoseRecordedBeforeLoadingAreKeptInOrder) {
    platform::MemoryPreferenceStore store;
    // Older versions kept the whole batch as one array under the key.
    store.SetString(kKey, platform::json::WriteGeneral(std::vector<EventData>{Event(0), Event(1)}));
    EventQueue queue;
    // Appended before Load, when the queue has no store yet. Load returns 2, counting only the
    // stored events, and puts them ahead of this one.
    queue.Append(Event(2));
    EXPECT_EQ(queue.Load(&store, kKey), 2u);
    EXPECT_EQ(Names(queue.All()), (std::vector<std::string>{"E0", "E1", "E2"}));
    EXPECT_EQ(Names(EventQueue::ReadStored(store, kKey)), Names(queue.All()));

    // An unreadable store is dropped with a line, and the queue goes on.
    platform::log::Capture log;
    store.SetString(kKey, "{\"segments\": 5");
    EventQueue broken;
    EXPECT_EQ(broken.Load(&store, kKey), 0u);
    broken.Append(Event(3));
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "dropping the unreadable stored event queue"));
    EXPECT_EQ(Names(EventQueue::ReadStored(store, kKey)), std::vector<std::string>{"E3"});
}

}  // namespace
}  // namespace backend
