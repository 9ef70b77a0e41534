/*
 * Checks listeners whose registration is owned by a platform::Connection, so that delivery stops
 * when the connection is destroyed, moved from or assigned over. The tests connect handlers that
 * append to a log, fire a record and compare the log with the names expected. The first two hold
 * connections as locals and end them from outside and from inside a running handler. The last
 * keeps the connection as a component member, tying it to the component's life in a World.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/events/SlotCompleteEvent.h"
#include "app/events/WalletAmountsChangedEvent.h"
#include "platform/engine/World.h"

namespace EventCallbacks {
namespace {

using Log = std::vector<std::string>;

// The log is taken by reference because the connected handlers write into that same object;
// clearing it first makes the result cover one firing only.
Log FireSlotComplete(Log& log) {
    log.clear();
    SlotCompleteEvent(nullptr).FireEvent();
    return log;
}

TEST(EventConnectionTest, RegistrationLastsAsLongAsItsConnectionAndACopyIsNotConnected) {
    Log log;
    {
        platform::Connection first =
            SlotCompleteEvent::Connect([&log](SlotCompleteEvent&) { log.emplace_back("first"); });
        // The move hands over the single registration. Had both objects kept one, the log would
        // read "first" twice.
        platform::Connection moved = std::move(first);
        EXPECT_EQ(FireSlotComplete(log), Log{"first"});

        platform::Connection copy = moved;  // NOLINT(performance-unnecessary-copy-initialization)
        EXPECT_FALSE(copy.IsConnected());
        // Disconnecting the unconnected copy must leave the registration held by moved alone,
        // which the next firing confirms.
        copy.Disconnect();
        EXPECT_EQ(FireSlotComplete(log), Log{"first"});

        // Assigning over a connection ends the registration it held.
        moved = SlotCompleteEvent::Connect([&log](SlotCompleteEvent&) { log.emplace_back("second"); });
        EXPECT_EQ(FireSlotComplete(log), Log{"second"});
    }
    EXPECT_EQ(FireSlotComplete(log), Log{});
}

// The sanitizer build shows that a handler ending its own connection is not freed while it runs.
TEST(EventConnectionTest, ListenerMayEndItsOwnAndALaterConnectionDuringDelivery) {
    // Declared before the connections so that it is destroyed after them; the handlers hold
    // references to it.
    Log log;
    std::unique_ptr<platform::Connection> self;
    std::unique_ptr<platform::Connection> later;
    self = std::make_unique<platform::Connection>(
        SlotCompleteEvent::Connect([&log, &self, &later, name = std::string("self")](SlotCompleteEvent&) {
            // The captures live in the handler's own closure, so reading later and name after this
            // reset touches storage that must survive until the call returns.
            self.reset();
            later.reset();
            log.push_back(name);
        }));
    later = std::make_unique<platform::Connection>(
        SlotCompleteEvent::Connect([&log](SlotCompleteEvent&) { log.emplace_back("later"); }));
    const platform::Connection last =
        SlotCompleteEvent::Connect([&log](SlotCompleteEvent&) { log.emplace_back("last"); });

    // The handler for later was still registered when this pass began, yet it is skipped because
    // its connection ended before its turn.
    EXPECT_EQ(FireSlotComplete(log), (Log{"self", "last"}));
    EXPECT_EQ(FireSlotComplete(log), Log{"last"});
}

// A component that keeps its wallet listener as a member, connected when it wakes.
class WalletListener : public platform::Behaviour<WalletListener> {
  public:
    WalletListener(Log& log, std::string label) : log_(&log), label_(std::move(label)) {}

    void SetLabel(std::string label) { label_ = std::move(label); }

  protected:
    void Awake() override {
        // The handler captures this, so a clone needs a handler of its own: a copied Connection is
        // unconnected, and one shared with the original would log through the original's label.
        walletChanged_ = WalletAmountsChangedEvent::Connect(*this, [this](WalletAmountsChangedEvent& record) {
            log_->push_back(label_ + ":" + std::to_string(record.tokens));
        });
    }

  private:
    Log* log_;
    std::string label_;
    platform::Connection walletChanged_;
};

TEST(EventConnectionTest, ComponentsHearWhileAliveAndClonesMakeTheirOwnConnection) {
    Log log;
    platform::World world;
    platform::GameObject& original = world.CreateObject("Wallet");
    // The clone starts with the label "original" and the same log pointer, hence the relabelling
    // before anything is fired.
    WalletListener& clone = world.Instantiate(original.AddComponent<WalletListener>(log, "original"));
    clone.SetLabel("clone");

    const auto fire = [&log](int tokens) {
        log.clear();
        WalletAmountsChangedEvent(tokens, 0.0f).FireEvent();
        return log;
    };
    EXPECT_EQ(fire(1), (Log{"original:1", "clone:1"}));

    // A destroyed component's memory outlives the destroy until the flush; it must be silent already.
    world.DestroyImmediate(original);
    EXPECT_EQ(fire(2), Log{"clone:2"});

    world.DestroyImmediate(clone.gameObject());
    world.FlushDestroys();
    EXPECT_EQ(fire(3), Log{});
}

}  // namespace
}  // namespace EventCallbacks
