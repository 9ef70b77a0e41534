/*
 * Runs PgConnection against a live PostgreSQL server and checks what callers see: values read
 * back, error texts, SQLSTATE codes and the connection's own state flags. The fixture supplies the
 * connection options, ready connections and the helper through which statements expected to
 * succeed are run. Each test opens its own connection and builds the tables it needs there.
 * Effects on the server that the tested connection can't report, such as an ended session or a
 * cancelled statement, are watched from a second connection that polls pg_stat_activity.
 * Connection failures are provoked with loopback sockets, so they need no outside host.
 */
#include "server/storage/postgres/PgConnection.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include <gtest/gtest.h>

#include "server/storage/postgres/PgTestDatabase.h"

namespace server::test {
namespace {

using namespace std::chrono_literals;

// A port on 127.0.0.1 that is listening but never answers (nothing accepts), or, once closed, one
// where nothing listens.
class LoopbackPort {
  public:
    LoopbackPort() {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroing the address leaves the port at 0, which asks the kernel to pick a free one, so
        // parallel runs don't fight over a fixed number.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), size), 0);
        // Listening is enough for the kernel to complete TCP handshakes by itself. A client
        // therefore connects successfully and then waits for a first reply that never comes, which
        // is a different failure from a refused connection.
        EXPECT_EQ(::listen(socket_, 8), 0);
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size);
        // The chosen port is known only after the bind, and getsockname returns it in network byte
        // order.
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackPort() { Close(); }
    void Close() {
        if (socket_ >= 0) {
            ::close(socket_);
            // The marker makes a second call do nothing. Without it, the destructor after an
            // explicit Close would close the same number again, which may by then belong to
            // another descriptor.
            socket_ = -1;
        }
    }
    // Still answers after Close, because the closed-port case needs the number of a port that has
    // stopped listening.
    int Port() const { return port_; }

  private:
    int socket_ = -1;
    int port_ = 0;
};

using PgConnectionTest = PgTestDatabase;

TEST_F(PgConnectionTest, OpensIntoTheSessionsSettingsAndCloses) {
    auto connection = Connect();
    ASSERT_TRUE(connection);
    // The cast tells the server the parameter's type, and 41 + 1 = 42 shows that it arrived as a
    // number. The schema name shows that the session's settings were already in force for the
    // first statement.
    PgRows rows = Must(*connection, "SELECT current_schema() AS schema, 41 + $1::int AS answer", {1});
    EXPECT_EQ(*rows.Text(0, "schema"), schema_);
    EXPECT_EQ(*rows.Int64(0, "answer"), 42);
    EXPECT_FALSE(connection->Broken());
    EXPECT_FALSE(connection->InTransaction());
    // The pid has to be taken before the reset, since it is the only handle by which the observer
    // can find this session.
    const int pid = connection->BackendPid();
    connection.reset();

    // Closing ends the server's session, not just our side of it (poll briefly: it leaves a moment
    // after the socket closes).
    auto observer = Connect();
    bool gone = false;
    // At most 200 tries with 10 ms between them, so a session that stays open fails the test after
    // about two seconds instead of hanging it.
    for (int attempt = 0; attempt < 200 && !gone; ++attempt) {
        PgRows left = Must(*observer, "SELECT count(*) AS n FROM pg_stat_activity WHERE pid = $1", {pid});
        gone = *left.Int64(0, "n") == 0;
        if (!gone) {
            std::this_thread::sleep_for(10ms);
        }
    }
    EXPECT_TRUE(gone);
}

TEST_F(PgConnectionTest, UnreachableServersAnswerAnErrorInsteadOfWaiting) {
    LoopbackPort silent;
    LoopbackPort closed;
    // Closed only now, while the silent port was already held, so the two cases can't end up with
    // the same number.
    closed.Close();
    const std::string base = Options().uri;
    const std::string wrongDatabase = base.substr(0, base.find('/', std::string("postgresql://").size())) +
                                      "/no_such_database?sslmode=disable";
    struct Case {
        std::string name;
        std::string uri;
        std::string says;
    };
    const std::vector<Case> cases{
        {"not a URI", "postgresql://127.0.0.1:notaport/x", "invalid"},
        {"unknown option", "postgresql://127.0.0.1/x?no_such_option=1", "no_such_option"},
        {"closed port", "postgresql://127.0.0.1:" + std::to_string(closed.Port()) + "/x?sslmode=disable",
         "refused"},
        {"never answers", "postgresql://127.0.0.1:" + std::to_string(silent.Port()) + "/x?sslmode=disable",
         "no answer within 300 ms"},
        {"no such database", wrongDatabase, "no_such_database"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        PgConnectOptions options;
        options.uri = test.uri;
        // The never-answering case expects this very duration in its message, so the two must
        // change together.
        options.connectTimeout = 300ms;
        auto connection = PgConnection::Open(options);
        ASSERT_FALSE(connection);
        EXPECT_NE(connection.error().Text().find(test.says), std::string::npos) << connection.error().Text();
        EXPECT_NE(connection.error().Text().find("could not connect to PostgreSQL"), std::string::npos);
    }
}

TEST_F(PgConnectionTest, ParametersRoundTripAsValuesNeverAsSql) {
    auto connection = Connect();
    ASSERT_TRUE(connection);
    Must(*connection, "CREATE TABLE notes (id bigint PRIMARY KEY, body text)");
    // The empty text must come back as a value and not as NULL, for which the lookup by equality
    // below would find no row. The last entry puts a quote behind 100,000 characters, so long
    // values are covered too.
    const std::vector<std::string> texts{
        "",
        "O'Brien",
        "'; DROP TABLE notes; --",
        "Robert'); DELETE FROM notes WHERE ('1'='1",
        "$1 $2 ? %s {}",
        "back\\slash \\' \"double\"",
        "line\nbreak\ttab\r",
        "Zo\xc3\xab \xe2\x98\x83 \xf0\x9d\x84\x9e",
        std::string(100000, 'x') + "'",
    };
    for (size_t index = 0; index < texts.size(); ++index) {
        SCOPED_TRACE(index);
        Must(*connection, "INSERT INTO notes (id, body) VALUES ($1, $2)",
             {static_cast<int64_t>(index), texts[index]});
        // The text is also matched as a value in WHERE: a quote in it must not end the literal.
        PgRows rows = Must(*connection, "SELECT id, body FROM notes WHERE body = $1", {texts[index]});
        // Exactly one row matches because the texts all differ; a duplicate added to the list
        // would break this.
        ASSERT_EQ(rows.Size(), 1);
        EXPECT_EQ(*rows.Text(0, "body"), texts[index]);
        EXPECT_EQ(*rows.Int64(0, "id"), static_cast<int64_t>(index));
    }
    // All rows are still there, so neither the DROP nor the DELETE inside the texts was run.
    PgRows count = Must(*connection, "SELECT count(*) AS n FROM notes");
    EXPECT_EQ(*count.Int64(0, "n"), static_cast<int64_t>(texts.size()));
}

TEST_F(PgConnectionTest, TypedGettersReadValuesAndRefuseWhatIsNotThere) {
    auto connection = Connect();
    ASSERT_TRUE(connection);
    PgRows rows = Must(*connection,
                       "SELECT $1::bigint AS low, $2::bigint AS high, $3::float8 AS ratio, $4::bool AS flag, "
                       "$5::text AS nothing, 'abc'::text AS word",
                       {INT64_MIN, INT64_MAX, 0.1, true, PgValue::Null()});
    EXPECT_EQ(*rows.Int64(0, "low"), INT64_MIN);
    EXPECT_EQ(*rows.Int64(0, "high"), INT64_MAX);
    // Compared exactly on purpose: the double must survive the trip in both directions without
    // losing a digit.
    EXPECT_EQ(*rows.Double(0, "ratio"), 0.1);
    EXPECT_TRUE(*rows.Bool(0, "flag"));
    EXPECT_TRUE(*rows.IsNull(0, "nothing"));
    EXPECT_FALSE(*rows.IsNull(0, "word"));

    struct Case {
        std::string name;
        PgResult<int64_t> read;
        std::string says;
    };
    // The reads run while this list is built, and the loop only inspects their results. The
    // fraction 0.1 must be refused rather than cut to 0, and rows count from 0, so row 1 of a
    // single-row result is already past the end.
    const std::vector<Case> cases{
        {"unknown column", rows.Int64(0, "missing"), "no such column"},
        {"null", rows.Int64(0, "nothing"), "NULL"},
        {"not a number", rows.Int64(0, "word"), "not a 64-bit integer"},
        {"fraction", rows.Int64(0, "ratio"), "not a 64-bit integer"},
        {"row out of range", rows.Int64(1, "low"), "row 1 of 1"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_FALSE(test.read);
        EXPECT_NE(test.read.error().message.find(test.says), std::string::npos) << test.read.error().message;
    }
}

TEST_F(PgConnectionTest, FailuresCarryTheirSqlstateAndLeaveTheConnectionUsable) {
    auto connection = Connect();
    ASSERT_TRUE(connection);
    Must(*connection, "CREATE TABLE players (id bigint PRIMARY KEY)");
    Must(*connection, "INSERT INTO players VALUES (1)");
    struct Case {
        std::string sql;
        std::string sqlState;
    };
    // The codes are PostgreSQL's for a unique violation, a syntax error, an undefined table and a
    // division by zero. No transaction is open, so one failure doesn't block the statements after
    // it.
    const std::vector<Case> cases{
        {"INSERT INTO players VALUES (1)", "23505"},
        {"SELEC 1", "42601"},
        {"SELECT * FROM no_such_table", "42P01"},
        {"SELECT 1/0", "22012"},
        // One statement per call: a second one after a semicolon is refused, not run.
        {"SELECT 1; DROP TABLE players", "42601"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.sql);
        auto failed = connection->Execute(test.sql);
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.error().sqlState, test.sqlState) << failed.error().Text();
        EXPECT_NE(failed.error().Text().find(test.sqlState), std::string::npos);
        EXPECT_FALSE(connection->Broken());
    }
    // One row means that the duplicate was not added and that the table outlived the DROP in the
    // last case.
    EXPECT_EQ(*Must(*connection, "SELECT count(*) AS n FROM players").Int64(0, "n"), 1);
}

TEST_F(PgConnectionTest, PreparedStatementsArePreparedOnceAndAFailedPreparationIsNotKept) {
    auto connection = Connect();
    ASSERT_TRUE(connection);
    Must(*connection, "CREATE TABLE counters (id bigint PRIMARY KEY, value bigint NOT NULL)");
    const PgStatement add{"add_counter", "INSERT INTO counters (id, value) VALUES ($1, $2)"};
    for (int id = 0; id < 5; ++id) {
        auto added = connection->Execute(add, {id, id * 10});
        ASSERT_TRUE(added) << added.error().Text();
        EXPECT_EQ(added->Affected(), 1);
    }
    // pg_prepared_statements lists only the asking session's statements, so this has to run on the
    // same connection. Five executions must have left a single entry.
    PgRows prepared =
        Must(*connection, "SELECT count(*) AS n FROM pg_prepared_statements WHERE name = $1", {add.name});
    EXPECT_EQ(*prepared.Int64(0, "n"), 1);

    // A statement the server refuses to prepare answers its error every time, not "does not exist".
    const PgStatement broken{"broken", "SELECT value FROM no_such_table WHERE id = $1"};
    // The second attempt is the telling one: had the failed name been remembered as prepared, the
    // server would be asked to run a statement it doesn't have and would answer with another code.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto failed = connection->Execute(broken, {1});
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.error().sqlState, "42P01") << failed.error().Text();
    }
}

TEST_F(PgConnectionTest, ARolledBackTransactionLeavesNothing) {
    auto connection = Connect();
    ASSERT_TRUE(connection);
    Must(*connection, "CREATE TABLE ledger (id bigint PRIMARY KEY, amount bigint)");
    ASSERT_TRUE(connection->Begin());
    EXPECT_TRUE(connection->InTransaction());
    Must(*connection, "INSERT INTO ledger VALUES (1, 100)");
    ASSERT_TRUE(connection->Rollback());
    EXPECT_FALSE(connection->InTransaction());
    EXPECT_EQ(*Must(*connection, "SELECT count(*) AS n FROM ledger").Int64(0, "n"), 0);

    // A transaction that failed halfway cannot be committed: COMMIT would quietly roll it back.
    ASSERT_TRUE(connection->Begin());
    Must(*connection, "INSERT INTO ledger VALUES (2, 100)");
    // The duplicate key aborts the whole transaction on the server, including the row inserted
    // just before it.
    EXPECT_FALSE(connection->Execute("INSERT INTO ledger VALUES (2, 100)"));
    auto committed = connection->Commit();
    ASSERT_FALSE(committed);
    EXPECT_NE(committed.error().message.find("rolled back"), std::string::npos);
    // The failed commit still ends the transaction, which is what lets the next Begin succeed.
    EXPECT_FALSE(connection->InTransaction());
    EXPECT_EQ(*Must(*connection, "SELECT count(*) AS n FROM ledger").Int64(0, "n"), 0);

    ASSERT_TRUE(connection->Begin(PgIsolation::Serializable));
    Must(*connection, "INSERT INTO ledger VALUES (3, 100)");
    ASSERT_TRUE(connection->Commit());
    // Only the row with id 3 remains, as both earlier transactions left nothing.
    EXPECT_EQ(*Must(*connection, "SELECT count(*) AS n FROM ledger").Int64(0, "n"), 1);
}

TEST_F(PgConnectionTest, ABatchAnswersInOrderAndFailsWhole) {
    auto connection = Connect();
    ASSERT_TRUE(connection);
    Must(*connection, "CREATE TABLE spins (player bigint, spin bigint, PRIMARY KEY (player, spin))");
    const PgStatement insert{"insert_spin", "INSERT INTO spins (player, spin) VALUES ($1, $2)"};
    const PgStatement count{"", "SELECT count(*) AS n FROM spins WHERE player = $1"};

    std::vector<PgQuery> batch;
    for (int spin = 0; spin < 50; ++spin) {
        batch.push_back({insert, {7, spin}});
    }
    batch.push_back({count, {7}});
    auto answers = connection->ExecuteBatch(batch);
    ASSERT_TRUE(answers) << answers.error().Text();
    // 50 inserts and one count give 51 answers. The count comes last and sees 50 rows, so the
    // statements ran in order and each saw the work of those before it.
    ASSERT_EQ(answers->size(), 51u);
    EXPECT_EQ(answers->front().Affected(), 1);
    EXPECT_EQ(*answers->back().Int64(0, "n"), 50);

    // A duplicate in the middle: the batch is one transaction, so the rows before it go too.
    std::vector<PgQuery> failing{{insert, {8, 1}}, {insert, {7, 3}}, {insert, {8, 2}}};
    // Player 7 already has spin 3 from the first batch, so the second statement fails; the message
    // counts statements from 1.
    auto failed = connection->ExecuteBatch(failing);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().sqlState, "23505");
    EXPECT_NE(failed.error().message.find("statement 2 of the batch"), std::string::npos)
        << failed.error().message;
    EXPECT_FALSE(connection->Broken());
    EXPECT_EQ(*Must(*connection, count.sql, {8}).Int64(0, "n"), 0);

    // Inside a transaction the batch is part of it: rolled back with it.
    ASSERT_TRUE(connection->Begin());
    // With a transaction already open the batch must not commit by itself, or the rollback would
    // leave two rows for player 9.
    ASSERT_TRUE(connection->ExecuteBatch(std::vector<PgQuery>{{insert, {9, 1}}, {insert, {9, 2}}}));
    ASSERT_TRUE(connection->Rollback());
    EXPECT_EQ(*Must(*connection, count.sql, {9}).Int64(0, "n"), 0);
}

TEST_F(PgConnectionTest, AStatementWithoutAnAnswerInTimeIsCancelledAndTheConnectionGivenUp) {
    PgConnectOptions options = Options();
    options.answerTimeout = 200ms;
    auto connection = PgConnection::Open(options);
    ASSERT_TRUE(connection) << connection.error().Text();
    // The sleep is far longer than both the 200 ms limit and the polling below, so it can't end by
    // itself and pass for a cancelled one.
    auto slept = (*connection)->Execute("SELECT pg_sleep(30)");
    ASSERT_FALSE(slept);
    EXPECT_NE(slept.error().message.find("did not answer within 200 ms"), std::string::npos)
        << slept.error().Text();
    EXPECT_TRUE((*connection)->Broken());
    // Once given up, the connection refuses even a trivial statement, so callers have to open a
    // new one.
    EXPECT_FALSE((*connection)->Execute("SELECT 1"));

    // The cancel reached the server: nothing of ours is still sleeping there.
    auto observer = Connect();
    bool stopped = false;
    for (int attempt = 0; attempt < 200 && !stopped; ++attempt) {
        // The pid can still be read from the broken connection. A session that is idle or gone
        // counts as stopped, since only a running statement shows as active.
        PgRows left =
            Must(*observer, "SELECT count(*) AS n FROM pg_stat_activity WHERE pid = $1 AND state = 'active'",
                 {(*connection)->BackendPid()});
        stopped = *left.Int64(0, "n") == 0;
        if (!stopped) {
            std::this_thread::sleep_for(10ms);
        }
    }
    EXPECT_TRUE(stopped);
}

}  // namespace
}  // namespace server::test
