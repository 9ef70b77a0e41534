#include "server/storage/postgres/PgPool.h"

#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "server/storage/postgres/PgTestDatabase.h"

namespace server::test {
namespace {

using namespace std::chrono_literals;

class PgPoolTest : public PgTestDatabase {
  protected:
    // Ends the server's session of that backend and waits until it is gone.
    void Terminate(int pid) {
        auto admin = Connect();
        Must(*admin, "SELECT pg_terminate_backend($1)", {pid});
        for (int attempt = 0; attempt < 500; ++attempt) {
            if (*Must(*admin, "SELECT count(*) AS n FROM pg_stat_activity WHERE pid = $1", {pid})
                     .Int64(0, "n") == 0) {
                return;
            }
            std::this_thread::sleep_for(10ms);
        }
        ADD_FAILURE() << "backend " << pid << " did not end";
    }
};

TEST_F(PgPoolTest, HandsOutAtMostItsSizeAndTimesOutTheNextCheckout) {
    auto pool = OpenPool(2);
    ASSERT_TRUE(pool);
    auto first = pool->Checkout(1s);
    auto second = pool->Checkout(1s);
    ASSERT_TRUE(first && second);
    EXPECT_NE((*first)->BackendPid(), (*second)->BackendPid());

    auto third = pool->Checkout(100ms);
    ASSERT_FALSE(third);
    EXPECT_NE(third.error().message.find("all 2 in use"), std::string::npos) << third.error().message;

    // A connection given back while someone waits goes to the waiter.
    auto waiter = std::async(std::launch::async, [&] { return pool->Checkout(10s); });
    std::this_thread::sleep_for(50ms);
    const int firstPid = (*first)->BackendPid();
    { auto released = std::move(*first); }
    auto handed = waiter.get();
    ASSERT_TRUE(handed) << handed.error().Text();
    EXPECT_EQ((*handed)->BackendPid(), firstPid);
    EXPECT_EQ(pool->Replaced(), 0u);
}

TEST_F(PgPoolTest, AConnectionTheServerKilledIsReplaced) {
    platform::log::Capture log;
    auto pool = OpenPool(1);
    ASSERT_TRUE(pool);
    int killed = 0;
    {
        auto lease = pool->Checkout(1s);
        ASSERT_TRUE(lease);
        killed = (*lease)->BackendPid();
    }
    Terminate(killed);

    auto lease = pool->Checkout(5s);
    ASSERT_TRUE(lease) << lease.error().Text();
    EXPECT_NE((*lease)->BackendPid(), killed);
    auto rows = (*lease)->Execute("SELECT 1 AS one");
    ASSERT_TRUE(rows) << rows.error().Text();
    EXPECT_EQ(pool->Replaced(), 1u);
    EXPECT_TRUE(log.Contains("found closed by the server"));
}

TEST_F(PgPoolTest, AConnectionThatBrokeInUseOrCameBackInATransactionIsNotHandedOnAsItWas) {
    Must(*Connect(), "CREATE TABLE wallets (id bigint PRIMARY KEY, coins bigint)");
    auto pool = OpenPool(1);
    ASSERT_TRUE(pool);
    int killed = 0;
    {
        auto lease = pool->Checkout(1s);
        ASSERT_TRUE(lease);
        killed = (*lease)->BackendPid();
        Terminate(killed);
        EXPECT_FALSE((*lease)->Execute("SELECT 1"));
        EXPECT_TRUE((*lease)->Broken());
    }
    {
        auto lease = pool->Checkout(5s);
        ASSERT_TRUE(lease) << lease.error().Text();
        EXPECT_NE((*lease)->BackendPid(), killed);
        // Left open on purpose: the pool must roll it back, not pass it and its row lock on.
        ASSERT_TRUE((*lease)->Begin());
        ASSERT_TRUE((*lease)->Execute("INSERT INTO wallets VALUES (1, 5)"));
    }
    auto lease = pool->Checkout(1s);
    ASSERT_TRUE(lease);
    EXPECT_FALSE((*lease)->InTransaction());
    EXPECT_EQ(*Must(**lease, "SELECT count(*) AS n FROM wallets").Int64(0, "n"), 0);
}

// Checkouts that had to wait get the connection in the order they came, not whoever asks as it is
// given back.
TEST_F(PgPoolTest, WaitingCheckoutsAreServedInTheOrderTheyCame) {
    auto pool = OpenPool(1);
    ASSERT_TRUE(pool);
    auto held = pool->Checkout(1s);
    ASSERT_TRUE(held);
    std::mutex mutex;
    std::vector<int> served;
    std::vector<std::thread> waiting;
    for (int index = 0; index < 4; ++index) {
        waiting.emplace_back([&, index] {
            auto lease = pool->Checkout(10s);
            ASSERT_TRUE(lease) << lease.error().Text();
            std::lock_guard lock(mutex);
            served.push_back(index);
        });
        // Each in the queue before the next comes.
        std::this_thread::sleep_for(50ms);
    }
    { auto released = std::move(*held); }
    for (auto& thread : waiting) {
        thread.join();
    }
    EXPECT_EQ(served, (std::vector<int>{0, 1, 2, 3}));
    // A waiter that gives up leaves the queue: the connection is free for the next checkout.
    auto again = pool->Checkout(1s);
    ASSERT_TRUE(again);
    EXPECT_FALSE(pool->Checkout(50ms));
}

TEST_F(PgPoolTest, OpeningAgainstNoServerFails) {
    PgConnectOptions options;
    options.uri = "postgresql://127.0.0.1:1/x?sslmode=disable";
    options.connectTimeout = 500ms;
    auto pool = PgPool::Open(options, 2);
    ASSERT_FALSE(pool);
    EXPECT_NE(pool.error().message.find("could not connect"), std::string::npos);
}

}  // namespace
}  // namespace server::test
