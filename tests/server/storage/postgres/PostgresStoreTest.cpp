/*
 * Exercises Store on PostgreSQL through the interface its callers use: work passed to Run,
 * statements issued through Query and Write, and an Outcome that tells done, refused and failed
 * apart. OpenStore points the store at the test's schema, so the fixture's own connections can
 * look at and change the same tables. Work can run more than once, so state that must outlast an
 * attempt is kept outside the lambda. Captured logs show whether a call was retried.
 */
#include "server/storage/postgres/PostgresStore.h"

#include <barrier>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "server/functions/FunctionFailure.h"
#include "server/storage/Query.h"
#include "server/storage/Schema.h"
#include "server/storage/postgres/PgTestDatabase.h"

namespace server::test {
namespace {

using namespace std::chrono_literals;

class PostgresStoreTest : public PgTestDatabase {
  protected:
    std::unique_ptr<Store> OpenStore() {
        StoreOptions options;
        options.postgresUri = Options().uri;
        // PostgreSQL looks for a deadlock only after a lock wait has lasted this long, one second
        // by default, so the shorter time keeps the deadlock test quick. Setting it takes a
        // superuser or a role granted that right.
        options.postgresSessionOptions = Options().sessionOptions + " -c deadlock_timeout=50ms";
        options.poolSize = 4;
        auto store = Store::Open(options);
        EXPECT_TRUE(store) << store.error().message;
        return store ? std::move(store).value() : nullptr;
    }

    static Store::Outcome Run(Store& store, const Store::Work& work) {
        return store.Run(work, 5s, Store::Undo::Savepoint);
    }
};

// Two calls lock two rows in opposite orders: PostgreSQL breaks the deadlock by failing one, which
// the store runs again (with a log line), and both calls' changes land.
TEST_F(PostgresStoreTest, ADeadlockedCallIsRunAgainAndLogged) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    ASSERT_EQ(Run(*store,
                  [](Sql& sql) {
                      Query(sql, "CREATE TABLE counters (id BIGINT PRIMARY KEY, hits BIGINT NOT NULL)");
                      Query(sql, "INSERT INTO counters VALUES (1, 0), (2, 0)");
                  })
                  .kind,
              Store::Outcome::Kind::Done);
    // Starts after the table is made, so it holds only what the racing calls log.
    platform::log::Capture log;
    std::barrier bothLocked(2);
    auto lockBoth = [&](int64_t first, int64_t second) {
        bool waited = false;
        const auto outcome = Run(*store, [&](Sql& sql) {
            // Next() returns once the server has answered, so the row is locked before the barrier
            // is reached. Placeholders are written ?1 here, not as PostgreSQL's own $1.
            Query(sql, "SELECT hits FROM counters WHERE id = ?1 FOR UPDATE", first).Next();
            // A call that is run again must pass the barrier by, since the other call arrives
            // there only once.
            if (!waited) {
                waited = true;
                bothLocked.arrive_and_wait();
            }
            Query(sql, "SELECT hits FROM counters WHERE id = ?1 FOR UPDATE", second).Next();
            // Both rows are already locked by this call, so the update has nobody to wait for.
            Write(sql, "UPDATE counters SET hits = hits + 1 WHERE id = ?1 OR id = ?2", first, second);
        });
        EXPECT_EQ(outcome.kind, Store::Outcome::Kind::Done) << outcome.message;
    };
    std::thread a(lockBoth, 1, 2);
    std::thread b(lockBoth, 2, 1);
    a.join();
    b.join();
    EXPECT_TRUE(log.Contains(platform::log::Level::Warning, "postgres - a call retried (attempt 2 of 5)"));
    EXPECT_TRUE(log.Contains("40P01"));
    int64_t hits = -1;
    ASSERT_EQ(Run(*store,
                  [&](Sql& sql) {
                      Query sum(sql, "SELECT SUM(hits) FROM counters");
                      hits = sum.Next() ? sum.Int(0) : -1;
                  })
                  .kind,
              Store::Outcome::Kind::Done);
    // Two calls adding 1 to each of two rows make 4; the attempt that lost the deadlock adds
    // nothing.
    EXPECT_EQ(hits, 4);
}

// A refusal takes back what the call wrote before it, and a failing statement takes the whole call
// back and reaches the caller with PostgreSQL's reason; neither is run again.
TEST_F(PostgresStoreTest, RefusalsAndFailuresTakeTheCallBackWhole) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    ASSERT_EQ(Run(*store, [](Sql& sql) { Query(sql, "CREATE TABLE notes (text TEXT PRIMARY KEY)"); }).kind,
              Store::Outcome::Kind::Done);
    platform::log::Capture log;
    int runs = 0;
    const auto refused = Run(*store, [&](Sql& sql) {
        ++runs;
        Write(sql, "INSERT INTO notes VALUES ('refused')");
        // Puts a round trip to the server between the write and the refusal, while the failing
        // call below sends its writes only at the commit.
        Query(sql, "SELECT 1").Next();
        // Work refuses by throwing. Run catches it and returns the message in the outcome, so the
        // exception does not reach the test.
        throw FunctionFailure(error_type::kRefused, "not today");
    });
    EXPECT_EQ(refused.kind, Store::Outcome::Kind::Refused);
    EXPECT_EQ(refused.message, "not today");
    const auto failed = Run(*store, [&](Sql& sql) {
        ++runs;
        Write(sql, "INSERT INTO notes VALUES ('kept back')");
        // The same key twice: the second insert fails, at the commit that sends both.
        Write(sql, "INSERT INTO notes VALUES ('kept back')");
    });
    EXPECT_EQ(failed.kind, Store::Outcome::Kind::Failed);
    // 23505 is PostgreSQL's code for a unique violation, here from the repeated primary key.
    EXPECT_NE(failed.message.find("23505"), std::string::npos) << failed.message;
    // One run for the refused call and one for the failed call.
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(log.Contains("retried"));
    int64_t notes = -1;
    ASSERT_EQ(Run(*store,
                  [&](Sql& sql) {
                      Query count(sql, "SELECT COUNT(*) FROM notes");
                      notes = count.Next() ? count.Int(0) : -1;
                  })
                  .kind,
              Store::Outcome::Kind::Done);
    EXPECT_EQ(notes, 0);
}

// Servers starting together on an empty database make its tables once, and a database made by a
// newer server is refused.
TEST_F(PostgresStoreTest, ServersStartingTogetherMigrateOnceAndANewerSchemaIsRefused) {
    // Sized before the threads start, so each thread fills a slot of its own and the vector never
    // moves them.
    std::vector<std::unique_ptr<Store>> stores(4);
    std::vector<std::thread> starting;
    for (auto& store : stores) {
        starting.emplace_back([&] { store = OpenStore(); });
    }
    for (auto& thread : starting) {
        thread.join();
    }
    for (const auto& store : stores) {
        EXPECT_TRUE(store);
    }
    auto connection = Connect();
    auto version = Must(*connection, "SELECT version FROM schema_version");
    EXPECT_EQ(version.Int64(0, "version").value(), CurrentSchemaVersion());
    // Makes the database look as if a server one schema version ahead had migrated it.
    Must(*connection, "UPDATE schema_version SET version = version + 1");
    StoreOptions options;
    options.postgresUri = Options().uri;
    options.postgresSessionOptions = Options().sessionOptions;
    // Opened directly because OpenStore would fail the test on the error that is expected here.
    auto newer = Store::Open(options);
    ASSERT_FALSE(newer);
    EXPECT_NE(newer.error().message.find("newer than this server's"), std::string::npos)
        << newer.error().message;
}

}  // namespace
}  // namespace server::test
