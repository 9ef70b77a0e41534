#pragma once

#include <chrono>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "server/storage/postgres/PgResult.h"
#include "server/storage/postgres/PgRows.h"
#include "server/storage/postgres/PgValue.h"

struct pg_conn;
struct pg_result;

namespace server {

struct PgConnectOptions {
    // A libpq connection URI (postgresql://user@host:port/database?...) or key=value string.
    std::string uri;
    // How long opening may take, the server's authentication included.
    std::chrono::milliseconds connectTimeout{5000};
    // How long one round trip may wait for the server's answer. Past it the statement is cancelled
    // and the connection is given up (its state is unknown); a pool replaces it.
    std::chrono::milliseconds answerTimeout{10000};
    // Server settings for every session, in libpq's `options` form ("-c search_path=x -c ...").
    std::string sessionOptions;
};

// A statement a connection prepares on its first use and keeps for its life. Name and text must be
// the same everywhere the name is used. An empty name: sent unprepared every time.
struct PgStatement {
    std::string name;
    std::string sql;
};

// One statement with its parameters, for a batch.
struct PgQuery {
    const PgStatement& statement;
    std::vector<PgValue> params;
};

enum class PgIsolation { ReadCommitted, RepeatableRead, Serializable };

// One connection to PostgreSQL. Statements go with their parameters apart (the extended protocol,
// one statement per call), so no value is ever SQL. Every wait on the server has a deadline.
// Not thread-safe: one user at a time (a pool hands it out).
class PgConnection {
  public:
    static PgResult<std::unique_ptr<PgConnection>> Open(const PgConnectOptions& options);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    PgResult<PgRows> Execute(std::string_view sql, const std::vector<PgValue>& params = {});
    PgResult<PgRows> Execute(const PgStatement& statement, const std::vector<PgValue>& params = {});

    // Runs SQL without parameters, every statement in it, as one implicit transaction when outside
    // one: schema steps and other scripts of our own.
    PgStatus ExecuteScript(std::string_view sql);

    // Sends every query in one round trip (pipeline mode) and answers their rows in order. Outside a
    // transaction the batch is one implicit transaction: if one query fails, none of them stays, and
    // the error is the first failure's.
    PgResult<std::vector<PgRows>> ExecuteBatch(std::span<const PgQuery> queries);

    PgStatus Begin(PgIsolation isolation = PgIsolation::ReadCommitted);
    // Fails when the transaction had already failed (PostgreSQL then rolls it back).
    PgStatus Commit();
    PgStatus Rollback();
    // Inside a transaction (open, or failed and waiting for its rollback).
    bool InTransaction() const;
    // Inside a transaction that has failed: it can only be rolled back.
    bool TransactionFailed() const;

    // The connection is gone or in an unknown state: every later call fails, and a pool drops it.
    bool Broken() const;
    // Looks at the idle connection's socket without a round trip: a server that ended the session
    // (shut down, or pg_terminate_backend) has left its goodbye there.
    bool Alive();
    // The server process serving this connection.
    int BackendPid() const;

  private:
    explicit PgConnection(pg_conn* connection, const PgConnectOptions& options);

    using Deadline = std::chrono::steady_clock::time_point;
    Deadline NextDeadline() const { return std::chrono::steady_clock::now() + answerTimeout_; }
    // Whether `sent` (libpq's answer to a PQsend... call) went out in full; sets broken_ otherwise.
    PgStatus Sent(int sent, Deadline deadline);
    // Sends the statement (preparing it first when named and new here); counts the results to read.
    PgStatus Send(const PgStatement& statement, const std::vector<PgValue>& params, int& resultsToRead,
                  std::vector<std::string>& preparing);
    // The next result, or null at the end of one query's results.
    PgResult<pg_result*> Next(Deadline deadline);
    // Reads one query's results up to the null that ends them: its rows, or its error.
    PgResult<PgRows> ReadQuery(Deadline deadline);
    PgError Lost(std::string what);
    PgError TimedOut(std::string_view what);

    pg_conn* connection_;
    std::chrono::milliseconds answerTimeout_;
    bool broken_ = false;
    std::set<std::string, std::less<>> prepared_;
};

}  // namespace server
