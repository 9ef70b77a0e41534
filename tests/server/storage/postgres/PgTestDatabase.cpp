/*
 * Gives each test a private schema by opening a short-lived connection that creates it, and
 * another that drops it afterwards. In between, Options() combines the URI and schema name that
 * SetUp stored, and both Connect and OpenPool build on it, so single connections and pools see the
 * same tables. Helpers report failures without ending the test and hand back null or empty rows,
 * since a function that returns a value cannot use the ASSERT macros.
 */
#include "server/storage/postgres/PgTestDatabase.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>

namespace server::test {

void PgTestDatabase::SetUp() {
    const char* uri = std::getenv("TARROWIN_TEST_POSTGRES");
    if (uri == nullptr || *uri == '\0') {
        GTEST_FAIL() << "TARROWIN_TEST_POSTGRES is not set: these tests need PostgreSQL. Run them through "
                        "scripts/pg-test-cluster.sh run -- ctest --preset dev (a throwaway cluster), or set "
                        "it to a libpq URI of a server of your own (scripts/test.sh does the first)";
    }
    uri_ = uri;
    // Unique across the test processes ctest runs side by side against one database.
    static std::atomic<int> counter{0};
    // The process id and counter tell apart tests that run now, for example test_4242_0_51377. The
    // random part helps when a process id comes round again and an interrupted run left its schema
    // behind.
    schema_ = "test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
              std::to_string(std::random_device{}() % 100000);
    PgConnectOptions adminOptions;
    adminOptions.uri = uri_;
    auto admin = PgConnection::Open(adminOptions);
    ASSERT_TRUE(admin) << admin.error().Text();
    // A name this test made, not a value from outside: the one place a test builds SQL.
    auto made = (*admin)->Execute("CREATE SCHEMA " + schema_);
    ASSERT_TRUE(made) << made.error().Text();
}

void PgTestDatabase::TearDown() {
    // GoogleTest calls TearDown even after a fatal failure in SetUp, so without a URI there is no
    // schema to drop.
    if (schema_.empty()) {
        return;
    }
    PgConnectOptions adminOptions;
    adminOptions.uri = uri_;
    auto admin = PgConnection::Open(adminOptions);
    ASSERT_TRUE(admin) << admin.error().Text();
    auto dropped = (*admin)->Execute("DROP SCHEMA " + schema_ + " CASCADE");
    EXPECT_TRUE(dropped) << dropped.error().Text();
}

PgConnectOptions PgTestDatabase::Options() const {
    PgConnectOptions options;
    options.uri = uri_;
    // Only this schema is on the path, so an unqualified CREATE TABLE lands in it.
    options.sessionOptions = "-c search_path=" + schema_;
    return options;
}

std::unique_ptr<PgConnection> PgTestDatabase::Connect() const {
    auto connection = PgConnection::Open(Options());
    EXPECT_TRUE(connection) << connection.error().Text();
    return connection ? std::move(*connection) : nullptr;
}

PgRows PgTestDatabase::Must(PgConnection& connection, const std::string& sql,
                            const std::vector<PgValue>& params) const {
    auto rows = connection.Execute(sql, params);
    EXPECT_TRUE(rows) << sql << ": " << rows.error().Text();
    return rows ? std::move(*rows) : PgRows();
}

std::unique_ptr<PgPool> PgTestDatabase::OpenPool(size_t size) const {
    auto pool = PgPool::Open(Options(), size);
    EXPECT_TRUE(pool) << pool.error().Text();
    return pool ? std::move(*pool) : nullptr;
}

}  // namespace server::test
