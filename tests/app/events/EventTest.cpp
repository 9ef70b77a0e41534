/*
 * Exercises the typed event channels directly through RegisterListener, UnregisterListener and
 * FireEvent, without connections. The fixture supplies named listeners that append to a shared log
 * and remembers how to remove what was registered. Tests fire a record and compare the log, which
 * shows both who was called and in what order. They cover refiring, duplicates, separation by
 * record type, and listeners that throw, fire again or change the list during delivery. The last
 * test changes the list from several threads at once and counts calls.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/events/Event.h"
#include "app/events/PotentialAdEvent.h"
#include "app/events/SlotCompleteEvent.h"
#include "app/events/WalletAmountsChangedEvent.h"

namespace EventCallbacks {
namespace {

// Listener lists are process-wide, so every registration a test makes goes through Register and is
// undone in TearDown even when the test stops early; unregistering an absent listener is harmless.
class EventTest : public ::testing::Test {
  protected:
    // Each cleanup takes away one registration, so a listener registered twice through Register is
    // also removed twice.
    void TearDown() override {
        for (auto& cleanup : cleanups_) {
            cleanup();
        }
    }

    template <typename T>
    void Register(const EventListener<T>& listener) {
        Event<T>::RegisterListener(listener);
        // The cleanup keeps its own copy of the handle, which counts as the same listener, so it
        // still works after the test's local handle has gone.
        cleanups_.push_back([listener] { Event<T>::UnregisterListener(listener); });
    }

    // Two calls with the same name give two distinct listeners, so a test that wants to unregister
    // one must keep the handle. The handler writes through the fixture pointer and so depends on
    // the fixture being alive when a record is fired.
    template <typename T>
    EventListener<T> Logging(std::string name) {
        return EventListener<T>([this, name = std::move(name)](T&) { log_.push_back(name); });
    }

    std::vector<std::string> log_;

  private:
    std::vector<std::function<void()>> cleanups_;
};

using Log = std::vector<std::string>;

TEST_F(EventTest, FiringMarksTheRecordAndRefiringThrowsWithoutDelivering) {
    PotentialAdEvent unheard("gameplayToLobby");
    EXPECT_FALSE(unheard.hasFired());
    // Firing with nobody registered still uses the record up.
    unheard.FireEvent();
    EXPECT_TRUE(unheard.hasFired());

    // Registered only after the first firing, so an entry in the log could come only from the
    // refire.
    Register(Logging<PotentialAdEvent>("listener"));
    try {
        unheard.FireEvent();
        // FAIL returns from the test body at once; the listener is still removed by TearDown.
        FAIL() << "refiring did not throw";
    } catch (const EventAlreadyFiredError& error) {
        EXPECT_STREQ(error.what(),
                     "This event has already fired, to prevent infinite loops you can't refire an event");
    }
    EXPECT_TRUE(log_.empty());
}

TEST_F(EventTest, ListenersRunInRegistrationOrderWithTheRecord) {
    std::vector<std::pair<int, float>> seen;
    Register(Logging<WalletAmountsChangedEvent>("first"));
    Register(EventListener<WalletAmountsChangedEvent>([&](WalletAmountsChangedEvent& record) {
        log_.push_back("second");
        // Copies the two values out, since the record is a temporary that is gone once the firing
        // statement ends.
        seen.emplace_back(record.tokens, record.money);
    }));
    Register(Logging<WalletAmountsChangedEvent>("third"));

    WalletAmountsChangedEvent(1250, 3.75f).FireEvent();

    EXPECT_EQ(log_, (Log{"first", "second", "third"}));
    EXPECT_EQ(seen, (std::vector<std::pair<int, float>>{{1250, 3.75f}}));
}

TEST_F(EventTest, DoubleRegistrationRunsTwiceAndUnregisteringRemovesTheMostRecent) {
    const auto repeated = Logging<PotentialAdEvent>("repeated");
    const auto other = Logging<PotentialAdEvent>("other");
    Register(repeated);
    Register(other);
    Register(repeated);

    // Returns a copy of the log for one fresh record. A new record is needed for each call because
    // a fired one throws.
    const auto fire = [this] {
        log_.clear();
        PotentialAdEvent("lobbyToGameplay").FireEvent();
        return log_;
    };
    EXPECT_EQ(fire(), (Log{"repeated", "other", "repeated"}));

    // A copy of the handle is the same listener.
    const auto copy = repeated;  // NOLINT(performance-unnecessary-copy-initialization)
    // The list goes from repeated, other, repeated to repeated, other. Removing the oldest entry
    // instead would leave other, repeated, so the order in the next check tells the two apart.
    PotentialAdEvent::UnregisterListener(copy);
    EXPECT_EQ(fire(), (Log{"repeated", "other"}));

    PotentialAdEvent::UnregisterListener(repeated);
    // By now no registration of this listener is left, so the second call has nothing to remove
    // and must not disturb other.
    PotentialAdEvent::UnregisterListener(repeated);
    EXPECT_EQ(fire(), (Log{"other"}));

    // A separate handle is another listener even when it does the same thing.
    PotentialAdEvent::UnregisterListener(Logging<PotentialAdEvent>("other"));
    EXPECT_EQ(fire(), (Log{"other"}));
}

TEST_F(EventTest, ListenersHearOnlyTheirOwnRecordType) {
    // Holds the pointers received, so the check is on the identity of the slot machine and not on
    // its contents.
    std::vector<const cards::SlotMachine*> slots;
    Register(
        EventListener<SlotCompleteEvent>([&](SlotCompleteEvent& record) { slots.push_back(record.Slot); }));
    Register(Logging<WalletAmountsChangedEvent>("wallet"));

    WalletAmountsChangedEvent(10, 0.5f).FireEvent();
    PotentialAdEvent("gameplayToLobby").FireEvent();
    EXPECT_TRUE(slots.empty());

    cards::SlotMachine definition;
    const cards::SlotMachine* machine = &definition;
    SlotCompleteEvent(machine).FireEvent();
    EXPECT_EQ(slots, (std::vector<const cards::SlotMachine*>{machine}));
    EXPECT_EQ(log_, (Log{"wallet"}));
}

TEST_F(EventTest, ListenerMayFireAFreshRecordOfItsTypeButNotRefireTheOneBeingDelivered) {
    Register(EventListener<PotentialAdEvent>([this](PotentialAdEvent& record) {
        log_.push_back(record.PlacementName);
        // Only the outer placement fires again. The nested record carries the other name, which
        // ends the recursion after one level.
        if (record.PlacementName == "gameplayToLobby") {
            // The record is already marked as fired while its listeners run, so the refire throws
            // here too. EXPECT_THROW catches the error inside the listener, letting delivery
            // continue.
            EXPECT_THROW(record.FireEvent(), EventAlreadyFiredError);
            PotentialAdEvent("lobbyToGameplay").FireEvent();
        }
    }));
    Register(Logging<PotentialAdEvent>("after"));

    PotentialAdEvent("gameplayToLobby").FireEvent();

    // The nested record is delivered completely before the outer pass goes on.
    EXPECT_EQ(log_, (Log{"gameplayToLobby", "lobbyToGameplay", "after", "after"}));
}

TEST_F(EventTest, ThrowingListenerStopsDeliveryAndTheErrorReachesThePublisher) {
    Register(Logging<WalletAmountsChangedEvent>("before"));
    Register(EventListener<WalletAmountsChangedEvent>(
        [](WalletAmountsChangedEvent&) { throw std::runtime_error("wallet broke"); }));
    Register(Logging<WalletAmountsChangedEvent>("after"));

    WalletAmountsChangedEvent record(5, 1.0f);
    // The exception leaves FireEvent after "before" has run and before "after" gets its turn. The
    // record stays marked as fired, so a publisher that catches the error cannot retry with the
    // same record.
    EXPECT_THROW(record.FireEvent(), std::runtime_error);
    EXPECT_EQ(log_, (Log{"before"}));
    EXPECT_TRUE(record.hasFired());

    // The channel itself is unharmed: the next record is delivered the same way.
    log_.clear();
    EXPECT_THROW(WalletAmountsChangedEvent(6, 1.0f).FireEvent(), std::runtime_error);
    EXPECT_EQ(log_, (Log{"before"}));
}

TEST_F(EventTest, ListenerThatUnregistersItselfAndALaterListenerDuringDeliveryIsSafe) {
    const auto later = Logging<SlotCompleteEvent>("later");
    // The handler has to name the handle that contains it, so an empty optional is declared first,
    // captured by reference and filled afterwards.
    std::optional<EventListener<SlotCompleteEvent>> self;
    self = EventListener<SlotCompleteEvent>([&](SlotCompleteEvent&) {
        log_.push_back("self");
        SlotCompleteEvent::UnregisterListener(*self);
        // Removal takes effect within the running pass: later is next in the list but is not
        // called, while last still is.
        SlotCompleteEvent::UnregisterListener(later);
    });
    Register(Logging<SlotCompleteEvent>("earlier"));
    Register(*self);
    Register(later);
    Register(Logging<SlotCompleteEvent>("last"));

    SlotCompleteEvent(nullptr).FireEvent();
    EXPECT_EQ(log_, (Log{"earlier", "self", "last"}));

    log_.clear();
    SlotCompleteEvent(nullptr).FireEvent();
    EXPECT_EQ(log_, (Log{"earlier", "last"}));
}

TEST_F(EventTest, ListenerRegisteredDuringDeliveryWaitsForTheNextRecord) {
    const auto added = Logging<PotentialAdEvent>("added");
    // Without this flag the second record would register the listener again, leaving two entries
    // for it in the list.
    bool registered = false;
    Register(EventListener<PotentialAdEvent>([&](PotentialAdEvent&) {
        log_.push_back("registering");
        if (!registered) {
            registered = true;
            Register(added);
        }
    }));

    // The new listener is appended while this record is being delivered, so the log holds one
    // entry. The second record adds "registering" and then "added", making three.
    PotentialAdEvent("lobbyToGameplay").FireEvent();
    EXPECT_EQ(log_, (Log{"registering"}));

    PotentialAdEvent("lobbyToGameplay").FireEvent();
    EXPECT_EQ(log_, (Log{"registering", "registering", "added"}));
}

// Each thread's rounds leave one more registration of its listener behind; a lost update in the
// compare-and-swap would show as a wrong count.
TEST_F(EventTest, ConcurrentRegistrationAndRemovalLoseNoChange) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    std::atomic<int> calls{0};
    std::vector<EventListener<WalletAmountsChangedEvent>> perThread;
    perThread.reserve(kThreads);
    for (int thread = 0; thread < kThreads; ++thread) {
        // One handle per thread, so a thread's removals can only take away its own registrations.
        // The counter is shared and atomic.
        perThread.emplace_back([&](WalletAmountsChangedEvent&) { ++calls; });
    }
    // Runs the given step kRounds times on a thread per listener and joins them all before
    // returning, so the firing that follows sees a settled list. The step is a plain function
    // pointer, which means the lambdas passed in cannot capture anything.
    const auto runOnEveryThread = [&](void (*round)(const EventListener<WalletAmountsChangedEvent>&)) {
        std::vector<std::thread> threads;
        threads.reserve(perThread.size());
        for (const auto& listener : perThread) {
            threads.emplace_back([listener, round] {
                for (int count = 0; count < kRounds; ++count) {
                    round(listener);
                }
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
    };

    // Two additions and one removal leave one registration per round: 4 threads times 200 rounds
    // gives 800 calls for a single record.
    runOnEveryThread([](const EventListener<WalletAmountsChangedEvent>& listener) {
        WalletAmountsChangedEvent::RegisterListener(listener);
        WalletAmountsChangedEvent::RegisterListener(listener);
        WalletAmountsChangedEvent::UnregisterListener(listener);
    });
    WalletAmountsChangedEvent(0, 0.0f).FireEvent();
    EXPECT_EQ(calls.load(), kThreads * kRounds);

    // These registrations bypass Register, so TearDown knows nothing of them. Taking away one per
    // round removes the 200 each thread left and brings the list back to empty.
    runOnEveryThread([](const EventListener<WalletAmountsChangedEvent>& listener) {
        WalletAmountsChangedEvent::UnregisterListener(listener);
    });
    calls = 0;
    WalletAmountsChangedEvent(0, 0.0f).FireEvent();
    EXPECT_EQ(calls.load(), 0);
}

}  // namespace
}  // namespace EventCallbacks
