/*
 * Drives one PostgreSQL session through libpq's non-blocking calls, with poll and a deadline
 * behind the waits on its socket. A statement goes to a PQsend... call, Sent pushes it out, and
 * ReadQuery collects its results through Next up to the null that ends them; a batch does the same
 * in pipeline mode, with its sends ahead of the first read. Failures come back as PgError values.
 * A timeout or a lost socket also sets broken_, which is not cleared again and makes later
 * statements fail at once.
 */
#include "server/storage/postgres/PgConnection.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

#include <fmt/format.h>
#include <libpq-fe.h>

#include "platform/log/Log.h"

namespace server {

namespace {

using Clock = std::chrono::steady_clock;

// A null pointer, which libpq gives for an error field that is absent, becomes an empty string.
// Only newlines and spaces at the end go; line breaks inside a message stay.
std::string Trimmed(const char* text) {
    std::string out = text ? text : "";
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) {
        out.pop_back();
    }
    return out;
}

// Copies what it needs, so the caller may clear the result right after. The full message stands in
// when there is no primary field, as with errors libpq raises itself; a detail is joined on as
// "primary: detail".
PgError ResultError(const PGresult* result) {
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    std::string message = Trimmed(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
    if (message.empty()) {
        message = Trimmed(PQresultErrorMessage(result));
    }
    if (const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL)) {
        message += ": " + Trimmed(detail);
    }
    return PgError{state ? state : "", message};
}

enum class Wait { Ready, TimedOut, Failed };

// Waits for the socket to become readable (or writable too, when asked) until the deadline.
Wait WaitForSocket(int socket, bool write, Clock::time_point deadline) {
    // PQsocket answers -1 when no connection is open, and poll would ignore that entry and sleep
    // until the deadline.
    if (socket < 0) {
        return Wait::Failed;
    }
    while (true) {
        // Rounded up: with 0.4 ms left, cutting down to 0 would report the timeout early. Worked
        // out anew on each turn, so an interrupted poll does not extend the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return Wait::TimedOut;
        }
        pollfd entry{socket, static_cast<short>(POLLIN | (write ? POLLOUT : 0)), 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left));
        // A hang-up or a socket error also gives a positive count. It passes as Ready, and the
        // libpq call that follows finds the failure.
        if (ready > 0) {
            return Wait::Ready;
        }
        if (ready < 0 && errno != EINTR) {
            return Wait::Failed;
        }
    }
}

void LogNotice(void*, const char* message) {
    platform::log::Debug("postgres - {}", Trimmed(message));
}

const char* IsolationSql(PgIsolation isolation) {
    switch (isolation) {
        case PgIsolation::RepeatableRead:
            return "BEGIN ISOLATION LEVEL REPEATABLE READ";
        case PgIsolation::Serializable:
            return "BEGIN ISOLATION LEVEL SERIALIZABLE";
        case PgIsolation::ReadCommitted:
            break;
    }
    // ReadCommitted arrives here through its break. The level is spelled out so that the session's
    // default isolation has no say.
    return "BEGIN ISOLATION LEVEL READ COMMITTED";
}

// Holds pointers, not copies: params must stay alive until the PQsend... call has put the values
// into libpq's own buffer.
std::vector<const char*> ParamTexts(const std::vector<PgValue>& params) {
    std::vector<const char*> texts;
    texts.reserve(params.size());
    for (const PgValue& param : params) {
        texts.push_back(param.Text());
    }
    return texts;
}

}  // namespace

PgResult<std::unique_ptr<PgConnection>> PgConnection::Open(const PgConnectOptions& options) {
    // Not libpq's connect_timeout: it counts whole seconds, per address. A non-blocking start polled
    // here keeps the deadline to the millisecond.
    std::vector<const char*> keys{"dbname", "fallback_application_name"};
    // The final argument 1 of PQconnectStartParams lets dbname hold a whole URI or key=value
    // string. Later keys win over the same ones inside it, so sessionOptions replaces the URI's
    // `options`, while the fallback name counts only if no application_name is set.
    std::vector<const char*> values{options.uri.c_str(), "tarrowin-server"};
    if (!options.sessionOptions.empty()) {
        keys.push_back("options");
        values.push_back(options.sessionOptions.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);

    PGconn* connection = PQconnectStartParams(keys.data(), values.data(), 1);
    if (connection == nullptr) {
        return PgError{"", "could not connect to PostgreSQL: out of memory"};
    }
    // `why` is a copy made before PQfinish, which frees the buffer PQerrorMessage points into.
    auto fail = [&](std::string why) -> PgError {
        PQfinish(connection);
        return PgError{"", "could not connect to PostgreSQL: " + why};
    };
    const auto deadline = Clock::now() + options.connectTimeout;
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (state != PGRES_POLLING_OK) {
        if (state == PGRES_POLLING_FAILED || PQstatus(connection) == CONNECTION_BAD) {
            return fail(Trimmed(PQerrorMessage(connection)));
        }
        // The socket is asked for on each turn because libpq may open another one for the next
        // address. The deadline is shared: of 5000 ms, an address that took 3000 to refuse leaves
        // 2000 for the rest.
        const Wait wait = WaitForSocket(PQsocket(connection), state == PGRES_POLLING_WRITING, deadline);
        if (wait == Wait::TimedOut) {
            return fail(fmt::format("no answer within {} ms", options.connectTimeout.count()));
        }
        if (wait == Wait::Failed) {
            return fail("the connection's socket failed");
        }
        state = PQconnectPoll(connection);
    }
    // Non-blocking sends: a batch larger than the socket's buffer must not stall while the server
    // waits for us to read its answers.
    if (PQsetnonblocking(connection, 1) != 0) {
        return fail(Trimmed(PQerrorMessage(connection)));
    }
    PQsetNoticeProcessor(connection, LogNotice, nullptr);
    return std::unique_ptr<PgConnection>(new PgConnection(connection, options));
}

PgConnection::PgConnection(pg_conn* connection, const PgConnectOptions& options)
    : connection_(connection), answerTimeout_(options.answerTimeout) {}

PgConnection::~PgConnection() {
    PQfinish(connection_);
}

// broken_ adds what libpq's status does not show: after a timeout it may still read CONNECTION_OK.
bool PgConnection::Broken() const {
    return broken_ || PQstatus(connection_) != CONNECTION_OK;
}

bool PgConnection::Alive() {
    if (Broken()) {
        return false;
    }
    // An idle session hears nothing from the server but its goodbye (an error message, then the end
    // of the stream): this layer never LISTENs. Whatever is waiting on the socket means it is gone.
    pollfd entry{PQsocket(connection_), POLLIN, 0};
    if (::poll(&entry, 1, 0) != 0) {
        PQconsumeInput(connection_);
        broken_ = true;
        return false;
    }
    return true;
}

int PgConnection::BackendPid() const {
    return PQbackendPID(connection_);
}

// Reads the status libpq keeps from the server's last reply, with no round trip. A lost connection
// reads as PQTRANS_UNKNOWN, so the answer for it is false.
bool PgConnection::InTransaction() const {
    const PGTransactionStatusType status = PQtransactionStatus(connection_);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

bool PgConnection::TransactionFailed() const {
    return PQtransactionStatus(connection_) == PQTRANS_INERROR;
}

PgError PgConnection::Lost(std::string what) {
    broken_ = true;
    std::string message = Trimmed(PQerrorMessage(connection_));
    return PgError{
        "", "lost the connection to PostgreSQL (" + what + ")" + (message.empty() ? "" : ": " + message)};
}

// The empty SQLSTATE keeps Retryable() false, which matters because the statement may have
// finished before the cancel reached the server.
PgError PgConnection::TimedOut(std::string_view what) {
    // Ask the server to stop the statement (it may hold locks), then give the connection up: what
    // it will answer next is unknown.
    if (PGcancel* cancel = PQgetCancel(connection_)) {
        char reason[256];
        PQcancel(cancel, reason, sizeof reason);
        PQfreeCancel(cancel);
    }
    broken_ = true;
    return PgError{"", fmt::format("PostgreSQL did not answer within {} ms ({}); the statement was cancelled",
                                   answerTimeout_.count(), what)};
}

// With non-blocking sends, a 1 from PQsend... means only that the data is queued. PQflush then
// answers 0 when all of it has gone, 1 when some remains and -1 on failure.
PgStatus PgConnection::Sent(int sent, Deadline deadline) {
    if (sent == 0) {
        return Lost("sending");
    }
    while (true) {
        const int flushed = PQflush(connection_);
        if (flushed == 0) {
            return {};
        }
        if (flushed < 0) {
            return Lost("sending");
        }
        const Wait wait = WaitForSocket(PQsocket(connection_), true, deadline);
        if (wait == Wait::TimedOut) {
            return TimedOut("sending");
        }
        // Reading what the server already answered frees it to take the rest of what we send.
        if (wait == Wait::Failed || PQconsumeInput(connection_) == 0) {
            return Lost("sending");
        }
    }
}

// PQgetResult on an unfinished result would block with no deadline, so it is called only once
// PQisBusy says no. The caller owns the result.
PgResult<pg_result*> PgConnection::Next(Deadline deadline) {
    while (PQisBusy(connection_)) {
        const Wait wait = WaitForSocket(PQsocket(connection_), false, deadline);
        if (wait == Wait::TimedOut) {
            return TimedOut("waiting for the answer");
        }
        if (wait == Wait::Failed || PQconsumeInput(connection_) == 0) {
            return Lost("reading");
        }
    }
    return PQgetResult(connection_);
}

// Reads on after an error, since libpq takes no new command until the null is fetched. A script
// brings several results: the last one's rows are kept, but if one fails, the first error is
// returned instead.
PgResult<PgRows> PgConnection::ReadQuery(Deadline deadline) {
    std::optional<PgRows> rows;
    std::optional<PgError> error;
    while (true) {
        auto next = Next(deadline);
        if (!next) {
            return next.error();
        }
        PGresult* result = *next;
        if (result == nullptr) {
            break;
        }
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
            rows.emplace(result);
            continue;
        }
        // A query the server skipped has no error fields of its own, hence the text made here. Its
        // empty SQLSTATE also keeps ExecuteBatch from putting a statement number on it.
        if (!error) {
            error = status == PGRES_PIPELINE_ABORTED
                        ? PgError{"", "not run: an earlier statement of the batch failed"}
                        : ResultError(result);
        }
        PQclear(result);
        // The sync mark belongs after the last query, where ExecuteBatch reads it. Met here,
        // results and queries no longer match up.
        if (status == PGRES_PIPELINE_SYNC) {
            broken_ = true;
            return PgError{"", "the answers of a batch came out of order"};
        }
        if (PQstatus(connection_) == CONNECTION_BAD) {
            broken_ = true;
            error->message = "lost the connection to PostgreSQL: " + error->message;
            return *error;
        }
    }
    if (error) {
        return *error;
    }
    if (!rows) {
        return PgError{"", "PostgreSQL answered nothing to the statement"};
    }
    return std::move(*rows);
}

// Works alone and inside a pipeline. resultsToRead grows by 1 for an unnamed or known statement
// and by 2 when a preparation goes first.
PgStatus PgConnection::Send(const PgStatement& statement, const std::vector<PgValue>& params,
                            int& resultsToRead, std::vector<std::string>& preparing) {
    const auto texts = ParamTexts(params);
    const auto count = static_cast<int>(texts.size());
    if (statement.name.empty()) {
        ++resultsToRead;
        return Sent(PQsendQueryParams(connection_, statement.sql.c_str(), count, nullptr, texts.data(),
                                      nullptr, nullptr, 0),
                    NextDeadline());
    }
    // A name in `preparing` was sent earlier in this batch and is not answered yet; the server
    // would reject a second preparation under it.
    const bool known = prepared_.contains(statement.name) ||
                       std::find(preparing.begin(), preparing.end(), statement.name) != preparing.end();
    if (!known) {
        auto sent =
            Sent(PQsendPrepare(connection_, statement.name.c_str(), statement.sql.c_str(), 0, nullptr),
                 NextDeadline());
        if (!sent) {
            return sent;
        }
        preparing.push_back(statement.name);
        ++resultsToRead;
    }
    ++resultsToRead;
    return Sent(
        PQsendQueryPrepared(connection_, statement.name.c_str(), count, texts.data(), nullptr, nullptr, 0),
        NextDeadline());
}

PgResult<PgRows> PgConnection::Execute(std::string_view sql, const std::vector<PgValue>& params) {
    return Execute(PgStatement{"", std::string(sql)}, params);
}

PgResult<PgRows> PgConnection::Execute(const PgStatement& statement, const std::vector<PgValue>& params) {
    if (Broken()) {
        return PgError{"", "the connection to PostgreSQL is broken"};
    }
    // Outside a pipeline libpq takes one command at a time: a new statement's preparation is its own
    // round trip, once per connection.
    if (!statement.name.empty() && !prepared_.contains(statement.name)) {
        auto sent =
            Sent(PQsendPrepare(connection_, statement.name.c_str(), statement.sql.c_str(), 0, nullptr),
                 NextDeadline());
        if (!sent) {
            return sent.error();
        }
        auto prepared = ReadQuery(NextDeadline());
        if (!prepared) {
            return prepared.error();
        }
        // Recorded only after success, so a failed preparation is tried again on the next use.
        // Send now finds the name and sends just the execution.
        prepared_.insert(statement.name);
    }
    int resultsToRead = 0;
    std::vector<std::string> preparing;
    auto sent = Send(statement, params, resultsToRead, preparing);
    if (!sent) {
        return sent.error();
    }
    return ReadQuery(NextDeadline());
}

PgStatus PgConnection::ExecuteScript(std::string_view sql) {
    if (Broken()) {
        return PgError{"", "the connection to PostgreSQL is broken"};
    }
    // libpq needs a terminated string, which a string_view does not promise. PQsendQuery, unlike
    // the calls with parameters, accepts several statements in one text.
    const std::string text(sql);
    if (auto sent = Sent(PQsendQuery(connection_, text.c_str()), NextDeadline()); !sent) {
        return sent;
    }
    auto read = ReadQuery(NextDeadline());
    if (!read) {
        return read.error();
    }
    return {};
}

PgResult<std::vector<PgRows>> PgConnection::ExecuteBatch(std::span<const PgQuery> queries) {
    if (Broken()) {
        return PgError{"", "the connection to PostgreSQL is broken"};
    }
    if (queries.empty()) {
        return std::vector<PgRows>{};
    }
    if (PQenterPipelineMode(connection_) != 1) {
        return PgError{"", "could not start a batch: " + Trimmed(PQerrorMessage(connection_))};
    }
    // What each result answers, in order: a preparation (its name) or a query (its index).
    struct Expected {
        std::string preparing;
        size_t query = 0;
    };
    std::vector<Expected> expected;
    std::vector<std::string> preparing;
    for (size_t index = 0; index < queries.size(); ++index) {
        int results = 0;
        const size_t before = preparing.size();
        auto sent = Send(queries[index].statement, queries[index].params, results, preparing);
        // A failed Sent has set broken_, so pipeline mode may stay on: no later statement runs on
        // this connection.
        if (!sent) {
            return sent.error();
        }
        // For a new statement A used twice and then an unnamed one, expected holds A's
        // preparation, A, A and the unnamed query: four reads, three of which fill answers.
        if (preparing.size() > before) {
            expected.push_back({preparing.back(), index});
        }
        expected.push_back({"", index});
    }
    if (auto synced = Sent(PQpipelineSync(connection_), NextDeadline()); !synced) {
        return synced.error();
    }

    // One deadline for the answers together: at the default, 20 queries have 10000 ms in all, not
    // each.
    const auto deadline = NextDeadline();
    std::vector<PgRows> answers;
    answers.reserve(queries.size());
    std::optional<PgError> failure;
    for (const Expected& item : expected) {
        auto read = ReadQuery(deadline);
        // Comes first because a broken stream has nothing more to read. Any other failure is noted
        // and reading goes on, since pipeline mode cannot be left with results pending.
        if (Broken()) {
            return read ? PgError{"", "lost the connection to PostgreSQL during a batch"} : read.error();
        }
        if (!read) {
            if (!failure) {
                failure = read.error();
                if (!read.error().sqlState.empty()) {
                    failure->message =
                        fmt::format("statement {} of the batch: {}", item.query + 1, failure->message);
                }
            }
            continue;
        }
        // Prepared statements survive a rollback, so the name stays valid even if a later query of
        // the batch fails.
        if (!item.preparing.empty()) {
            prepared_.insert(item.preparing);
        } else {
            answers.push_back(std::move(*read));
        }
    }
    // Taken with Next because ReadQuery treats a sync as disorder, and no null follows it.
    auto sync = Next(deadline);
    if (!sync) {
        return sync.error();
    }
    const bool inOrder = *sync != nullptr && PQresultStatus(*sync) == PGRES_PIPELINE_SYNC;
    PQclear(*sync);
    if (!inOrder || PQexitPipelineMode(connection_) != 1) {
        broken_ = true;
        return PgError{"", "a batch did not end where expected: " + Trimmed(PQerrorMessage(connection_))};
    }
    // Returned only now, with the sync consumed and pipeline mode left, so the connection can take
    // further statements.
    if (failure) {
        return *failure;
    }
    return answers;
}

PgStatus PgConnection::Begin(PgIsolation isolation) {
    auto begun = Execute(IsolationSql(isolation));
    if (!begun) {
        return begun.error();
    }
    return {};
}

PgStatus PgConnection::Commit() {
    // COMMIT of a failed transaction "succeeds" as a rollback: say it did not commit.
    if (PQtransactionStatus(connection_) == PQTRANS_INERROR) {
        auto rolledBack = Rollback();
        // Retryable() does not accept 25P02; whether a new run makes sense shows in the error of
        // the statement that failed.
        return PgError{"25P02", "the transaction failed earlier and was rolled back, not committed"};
    }
    // A failure of COMMIT itself, such as a serialization conflict, keeps its own SQLSTATE for
    // Retryable().
    auto committed = Execute("COMMIT");
    if (!committed) {
        return committed.error();
    }
    return {};
}

// Outside a transaction PostgreSQL answers ROLLBACK with a warning, not an error, so this succeeds
// there too.
PgStatus PgConnection::Rollback() {
    auto rolledBack = Execute("ROLLBACK");
    if (!rolledBack) {
        return rolledBack.error();
    }
    return {};
}

}  // namespace server
