/*
 * Covers who is called when a Signal is invoked and what ends a subscription: the destruction or
 * Disconnect of a Connection, or the destruction of the game object whose component was named as
 * the listener. The last tests change the listener list while it is being delivered and copy
 * signals and connections, since a copy must not carry a subscription over.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/Signal.h"
#include "platform/engine/World.h"

namespace platform {
namespace {

using ::testing::ElementsAre;

TEST(SignalTest, StaticEventStartsWithOneEmptyHandler) {
    StaticEvent<int> event;
    // With no subscriber the count is already 1, so it cannot be read as the number of listeners
    // added.
    EXPECT_EQ(event.ListenerCount(), 1u);
    event.Raise(3);  // needs no check
}

TEST(SignalTest, ConnectionEndsTheSubscriptionWithItsLifetime) {
    Signal<int> signal;
    std::vector<int> seen;
    {
        Connection connection = signal.Connect([&](int value) { seen.push_back(value); });
        signal.Invoke(1);
    }
    signal.Invoke(2);
    EXPECT_THAT(seen, ElementsAre(1));
    EXPECT_EQ(signal.ListenerCount(), 0u);
}

TEST(SignalTest, ListenerOfADestroyedComponentIsNeverCalled) {
    struct Listener : Behaviour<Listener> {};
    World world;
    GameObject& object = world.CreateObject("Listener");
    Listener& listener = object.AddComponent<Listener>();
    Signal<> signal;
    int calls = 0;
    signal.AddListener(listener, [&] { ++calls; });
    signal.Invoke();
    world.DestroyImmediate(object);
    signal.Invoke();
    EXPECT_EQ(calls, 1);
}

TEST(SignalTest, DeliveryIsSafeWhenHandlersChangeTheListDuringIt) {
    Signal<> signal;
    std::vector<std::string> calls;
    Connection first;
    Connection second;
    // Must outlive the handler that fills it: a Connection local to the lambda would unsubscribe
    // on return, and the second Invoke would record nothing new.
    Connection added;
    first = signal.Connect([&] {
        calls.push_back("first");
        first.Disconnect();   // itself
        second.Disconnect();  // a listener later in this delivery: skipped
        added = signal.Connect([&] { calls.push_back("added"); });  // waits for the next delivery
    });
    second = signal.Connect([&] { calls.push_back("second"); });
    signal.Invoke();
    EXPECT_THAT(calls, ElementsAre("first"));
    signal.Invoke();
    EXPECT_THAT(calls, ElementsAre("first", "added"));
}

TEST(SignalTest, CopiesStartWithoutListeners) {
    Signal<> original;
    int calls = 0;
    original.AddListener([&] { ++calls; });
    Signal<> copy = original;
    copy.Invoke();
    EXPECT_EQ(calls, 0);
    Connection connection = original.Connect([] {});
    Connection copied = connection;  // a copy is not connected
    EXPECT_TRUE(connection.IsConnected());
    EXPECT_FALSE(copied.IsConnected());
}

}  // namespace
}  // namespace platform
