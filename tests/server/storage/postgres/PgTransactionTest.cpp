/*
 * Drives RunTransaction against a real PostgreSQL server and checks which failures make it run a
 * body again. The concurrent tests use two threads and a pool of two connections, with a barrier
 * where a conflict has to be forced; the others make a body fail or end its session from a second
 * connection. Bodies return a PgStatus, and an error in it reaches RunTransaction, which retries
 * or gives up. Counters declared outside the body survive its retries, and the tables and captured
 * log then show what was kept.
 */
#include "server/storage/postgres/PgTransaction.h"

#include <barrier>
#include <thread>

#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "server/storage/postgres/PgTestDatabase.h"

namespace server::test {
namespace {

using namespace std::chrono_literals;

using PgTransactionTest = PgTestDatabase;

// Read-modify-write of one row under its row lock, from two threads at once: every increment
// lands, at each isolation level (under the stricter two, the second locker is refused with a
// serialization failure once the first commits, and the retry reads the new value).
TEST_F(PgTransactionTest, TwoConnectionsRacingOnOneRowBothSucceed) {
    for (PgIsolation isolation :
         {PgIsolation::ReadCommitted, PgIsolation::RepeatableRead, PgIsolation::Serializable}) {
        SCOPED_TRACE(static_cast<int>(isolation));
        auto setup = Connect();
        // All three rounds share one test schema, so the table of the round before has to go
        // first.
        Must(*setup, "DROP TABLE IF EXISTS balances");
        Must(*setup, "CREATE TABLE balances (player bigint PRIMARY KEY, coins bigint NOT NULL)");
        Must(*setup, "INSERT INTO balances VALUES (1, 0)");
        auto pool = OpenPool(2);
        ASSERT_TRUE(pool);
        // FOR UPDATE makes the second reader wait until the first transaction ends. With a plain
        // SELECT at READ COMMITTED, both could read 7 and both write 8, losing one increment.
        const PgStatement lock{"lock_balance", "SELECT coins FROM balances WHERE player = $1 FOR UPDATE"};
        const PgStatement write{"write_balance", "UPDATE balances SET coins = $2 WHERE player = $1"};
        constexpr int kPerThread = 40;
        PgTransactionOptions options;
        options.name = "increment";
        options.isolation = isolation;
        // Under the two stricter levels a thread can lose the row several times in a row, so the
        // limit is far above the 5 attempts that the log lines below show for transactions that
        // set none.
        options.maxAttempts = 50;
        std::atomic<int> failures{0};
        auto work = [&] {
            for (int round = 0; round < kPerThread; ++round) {
                auto done = RunTransaction(*pool, options, [&](PgConnection& connection) -> PgStatus {
                    auto row = connection.Execute(lock, {1});
                    if (!row) {
                        return row.error();
                    }
                    auto coins = row->Int64(0, "coins");
                    if (!coins) {
                        return coins.error();
                    }
                    auto written = connection.Execute(write, {1, *coins + 1});
                    if (!written) {
                        return written.error();
                    }
                    return {};
                });
                if (!done) {
                    ADD_FAILURE() << done.error().Text();
                    ++failures;
                }
            }
        };
        std::thread first(work);
        std::thread second(work);
        first.join();
        second.join();
        EXPECT_EQ(failures, 0);
        // Two threads of 40 rounds make 80. A lost update would leave less, and a retry that kept
        // its failed attempt's write would leave more.
        EXPECT_EQ(*Must(*setup, "SELECT coins FROM balances WHERE player = 1").Int64(0, "coins"),
                  2 * kPerThread);
    }
}

// Write skew: each transaction counts the rows and inserts the count. Run side by side, both would
// insert 0; SERIALIZABLE refuses one of them, and its retry inserts 1.
TEST_F(PgTransactionTest, ASerializationFailureIsRetriedAndLogged) {
    platform::log::Capture log;
    Must(*Connect(), "CREATE TABLE entries (value bigint NOT NULL)");
    auto pool = OpenPool(2);
    ASSERT_TRUE(pool);
    // Holds each thread after its count until the other has counted too, so both have read an
    // empty table before either inserts.
    std::barrier bothRead(2);
    PgTransactionOptions options;
    options.name = "append entry";
    options.isolation = PgIsolation::Serializable;
    std::atomic<int> runs{0};
    auto work = [&] {
        bool first = true;
        auto done = RunTransaction(*pool, options, [&](PgConnection& connection) -> PgStatus {
            ++runs;
            auto count = connection.Execute("SELECT count(*) AS n FROM entries");
            if (!count) {
                return count.error();
            }
            // Only a thread's first attempt waits at the barrier. The retry runs when the other
            // thread may be finished, and would wait forever for a second arrival. The flag lives
            // outside the body so that it keeps its value between attempts.
            if (first) {
                first = false;
                bothRead.arrive_and_wait();
            }
            auto inserted =
                connection.Execute("INSERT INTO entries (value) VALUES ($1)", {*count->Int64(0, "n")});
            if (!inserted) {
                return inserted.error();
            }
            return {};
        });
        EXPECT_TRUE(done) << done.error().Text();
    };
    std::thread one(work);
    std::thread two(work);
    one.join();
    two.join();
    PgRows values = Must(*Connect(), "SELECT value FROM entries ORDER BY value");
    ASSERT_EQ(values.Size(), 2);
    EXPECT_EQ(*values.Int64(0, "value"), 0);
    EXPECT_EQ(*values.Int64(1, "value"), 1);
    // Two first attempts and one retry. The refused transaction counts again, now sees the
    // committed row and inserts 1.
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(log.Count("append entry retried (attempt 2 of 5) after"), 1u);
    EXPECT_TRUE(log.Contains("40001"));
}

// Two transactions locking two rows in opposite orders: the server breaks the deadlock by failing
// one, which runs again once the other has committed.
TEST_F(PgTransactionTest, ADeadlockIsRetried) {
    platform::log::Capture log;
    auto setup = Connect();
    Must(*setup, "CREATE TABLE pair (id bigint PRIMARY KEY, touched bigint NOT NULL)");
    Must(*setup, "INSERT INTO pair VALUES (1, 0), (2, 0)");
    auto pool = OpenPool(2);
    ASSERT_TRUE(pool);
    std::barrier bothLocked(2);
    auto work = [&](int firstRow, int secondRow) {
        bool first = true;
        PgTransactionOptions options;
        options.name = "touch pair";
        auto done = RunTransaction(*pool, options, [&](PgConnection& connection) -> PgStatus {
            const PgStatement touch{"touch", "UPDATE pair SET touched = touched + 1 WHERE id = $1"};
            // The update locks its row until the transaction ends, so past the barrier each side
            // holds the row the other wants next: one has row 1 and asks for 2, the other has 2
            // and asks for 1.
            if (auto locked = connection.Execute(touch, {firstRow}); !locked) {
                return locked.error();
            }
            // As in the test above, a retry must not wait here, since the other thread does not
            // come back to the barrier.
            if (first) {
                first = false;
                bothLocked.arrive_and_wait();
            }
            if (auto locked = connection.Execute(touch, {secondRow}); !locked) {
                return locked.error();
            }
            return {};
        });
        EXPECT_TRUE(done) << done.error().Text();
    };
    std::thread one(work, 1, 2);
    std::thread two(work, 2, 1);
    one.join();
    two.join();
    PgRows rows = Must(*setup, "SELECT sum(touched) AS total FROM pair");
    // Two transactions touching two rows each make 4. The victim's first update is rolled back, or
    // the sum would be 5.
    EXPECT_EQ(*rows.Int64(0, "total"), 4);
    EXPECT_TRUE(log.Contains("40P01"));
}

// The body writes a row and then returns an error of its own making, so the number of runs depends
// on the SQLSTATE alone.
TEST_F(PgTransactionTest, RetriesAreBoundedAndOnlyForRetryableFailures) {
    platform::log::Capture log;
    Must(*Connect(), "CREATE TABLE marks (id bigint)");
    auto pool = OpenPool(1);
    ASSERT_TRUE(pool);
    struct Case {
        std::string sqlState;
        int runs;
    };
    // 40001 (serialization failure) and 40P01 (deadlock) use up all 3 attempts, while 23505
    // (unique violation) would fail the same way again and ends after one.
    const std::vector<Case> cases{{"40001", 3}, {"40P01", 3}, {"23505", 1}, {"", 1}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.sqlState);
        PgTransactionOptions options;
        options.name = "always failing";
        options.maxAttempts = 3;
        int runs = 0;
        auto done = RunTransaction(*pool, options, [&](PgConnection& connection) -> PgStatus {
            ++runs;
            if (auto marked = connection.Execute("INSERT INTO marks VALUES (1)"); !marked) {
                return marked.error();
            }
            // The server knows nothing of this error and would still accept a commit, so it is the
            // returned status that has to cause the rollback.
            return PgError{test.sqlState, "made up"};
        });
        ASSERT_FALSE(done);
        // Giving up adds to the message but keeps the SQLSTATE of the failure, so callers can
        // still tell the cause.
        EXPECT_EQ(done.error().sqlState, test.sqlState);
        EXPECT_EQ(runs, test.runs);
        if (test.runs > 1) {
            EXPECT_NE(done.error().message.find("gave up after 3 attempts"), std::string::npos);
        }
    }
    // Every attempt was rolled back.
    EXPECT_EQ(*Must(*Connect(), "SELECT count(*) AS n FROM marks").Int64(0, "n"), 0);
    // The first attempt is not a retry: two retryable cases with 3 attempts each log 2 lines, 4
    // together.
    EXPECT_EQ(log.Count("always failing retried"), 4u);
}

// The server ends the session under the transaction, before or during its commit (as a restart or
// a failover would). Before: nothing was committed, so the body runs again on a new connection.
// During: the commit may have happened, so it is not run again and the error says so.
TEST_F(PgTransactionTest, ALostConnectionIsRetriedOnlyWhileNothingCanHaveCommitted) {
    platform::log::Capture log;
    // A connection outside the pool, so it outlives the sessions it ends and can look at the table
    // afterwards.
    auto admin = Connect();
    Must(*admin, "CREATE TABLE claims (spin bigint PRIMARY KEY)");
    auto pool = OpenPool(1);
    ASSERT_TRUE(pool);
    // pg_terminate_backend only signals the session, so this polls until the session has left
    // pg_stat_activity. Going on earlier could let the next statement or the commit still succeed.
    // It gives up after 500 tries, with about 5 seconds of sleep between them.
    auto terminate = [&](int pid) {
        Must(*admin, "SELECT pg_terminate_backend($1)", {pid});
        for (int attempt = 0; attempt < 500; ++attempt) {
            if (*Must(*admin, "SELECT count(*) AS n FROM pg_stat_activity WHERE pid = $1", {pid})
                     .Int64(0, "n") == 0) {
                return;
            }
            std::this_thread::sleep_for(10ms);
        }
        ADD_FAILURE() << "backend " << pid << " did not end";
    };
    struct Case {
        std::string name;
        bool beforeTheLastStatement;
        int runs;
        bool ok;
    };
    const std::vector<Case> cases{{"before the commit", true, 2, true}, {"at the commit", false, 1, false}};
    int spin = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        int runs = 0;
        PgTransactionOptions options;
        options.name = "claim";
        // A new key for each case keeps the primary key from clashing and lets the count below see
        // this case alone.
        ++spin;
        auto done = RunTransaction(*pool, options, [&](PgConnection& connection) -> PgStatus {
            ++runs;
            // The insert then fails on the dead session. The second run skips this, because runs
            // is 2 by then, and goes through.
            if (runs == 1 && test.beforeTheLastStatement) {
                terminate(connection.BackendPid());
            }
            if (auto claimed = connection.Execute("INSERT INTO claims VALUES ($1)", {spin}); !claimed) {
                return claimed.error();
            }
            // The insert has succeeded and the body returns success, so the loss first shows when
            // the commit is sent.
            if (runs == 1 && !test.beforeTheLastStatement) {
                terminate(connection.BackendPid());
            }
            return {};
        });
        EXPECT_EQ(runs, test.runs);
        EXPECT_EQ(done.ok(), test.ok) << (done ? "" : done.error().Text());
        if (!test.ok && !done) {
            EXPECT_NE(done.error().message.find("outcome is unknown"), std::string::npos)
                << done.error().message;
        }
        const int64_t stored =
            *Must(*admin, "SELECT count(*) AS n FROM claims WHERE spin = $1", {spin}).Int64(0, "n");
        // The session was gone before the commit was sent, so the test knows that nothing was
        // stored, though the client cannot tell this from a commit whose answer was lost.
        EXPECT_EQ(stored, test.ok ? 1 : 0);
    }
    // Only the first case retries; a second line would mean the commit of unknown outcome had been
    // run again.
    EXPECT_EQ(log.Count("claim retried (attempt 2 of 5) after lost the connection"), 1u);
}

}  // namespace
}  // namespace server::test
