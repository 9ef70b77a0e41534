/*
 * Runs each call of the store as one PostgreSQL transaction on a pooled connection and repeats it
 * when the database reports a conflict. Open builds the pool and brings the schema up to date
 * before a store exists, so no call meets an older schema. Run then takes a connection, lets
 * RunOnce do the work and commit, and decides from the Attempt it gets back whether to answer,
 * roll back or try again. The statement cache is shared by the calls, and a stop flag is looked at
 * before each attempt.
 */
#include "server/storage/postgres/PostgresStore.h"

#include <thread>

#include <fmt/format.h>

#include "platform/log/Log.h"

#include "server/storage/CallRefused.h"
#include "server/storage/Schema.h"
#include "server/storage/postgres/PgTransaction.h"

namespace server {
namespace {

// The URI without its password, for log lines.
std::string Masked(const std::string& uri) {
    const auto scheme = uri.find("://");
    const auto at = uri.find('@');
    if (scheme == std::string::npos || at == std::string::npos || at < scheme) {
        return uri;
    }
    // The search starts past "://", whose own colon would otherwise be found first. "user:pw@host"
    // becomes "user:***@host"; in "user@host:5432" the colon comes after the at sign, so there is
    // no password to hide.
    const auto colon = uri.find(':', scheme + 3);
    if (colon == std::string::npos || colon > at) {
        return uri;
    }
    return uri.substr(0, colon + 1) + "***" + uri.substr(at);
}

}  // namespace

platform::Result<std::unique_ptr<Store>> PostgresStore::Open(const StoreOptions& options) {
    PgConnectOptions connect;
    connect.uri = options.postgresUri;
    connect.sessionOptions = options.postgresSessionOptions;
    // A pool size of 0 is raised to 1, as both the migration and the calls need a connection.
    auto pool = PgPool::Open(connect, std::max<size_t>(options.poolSize, 1));
    if (!pool) {
        return platform::Error{fmt::format("cannot connect to PostgreSQL at {}: {}",
                                           Masked(options.postgresUri), pool.error().Text())};
    }
    if (auto migrated = Migrate(**pool); !migrated) {
        return platform::Error{
            fmt::format("cannot bring the PostgreSQL database at {} to schema version {}: {}",
                        Masked(options.postgresUri), CurrentSchemaVersion(), migrated.error().Text())};
    }
    return std::unique_ptr<Store>(
        new PostgresStore(std::move(*pool), "PostgreSQL at " + Masked(options.postgresUri)));
}

PgStatus PostgresStore::Migrate(PgPool& pool) {
    // The version row is made first, outside the steps: servers starting together may both try, and
    // the loser of the race simply finds it made.
    PgStatus made =
        RunTransaction(pool, {.name = "the schema's version table"}, [](PgConnection& connection) {
            return connection.ExecuteScript(
                "CREATE TABLE IF NOT EXISTS schema_version (only_row BIGINT PRIMARY KEY CHECK (only_row = "
                "0), "
                "version BIGINT NOT NULL); "
                "INSERT INTO schema_version (only_row, version) VALUES (0, 0) ON CONFLICT DO NOTHING");
        });
    if (!made) {
        // Creating the table can fail when another server creates it at the same moment, even with
        // IF NOT EXISTS. By now the table should be there, so just the row is tried; if the table
        // is really missing, this fails as well and its error is returned.
        made = RunTransaction(pool, {.name = "the schema's version table"}, [](PgConnection& connection) {
            return connection.ExecuteScript(
                "INSERT INTO schema_version (only_row, version) VALUES (0, 0) ON CONFLICT DO NOTHING");
        });
        if (!made) {
            return made;
        }
    }
    // One step per transaction, so steps already committed survive a later failure and the next
    // start goes on from there. With the database at version 3 and the server at 5, the passes go
    // 3 to 4, 4 to 5, and a third one reads 5 and ends the loop.
    for (bool done = false; !done;) {
        PgStatus stepped =
            RunTransaction(pool, {.name = "a schema step"}, [&](PgConnection& connection) -> PgStatus {
                // Locked until the step commits: another server waits here and then sees the new version.
                auto rows =
                    connection.Execute("SELECT version FROM schema_version WHERE only_row = 0 FOR UPDATE");
                if (!rows) {
                    return rows.error();
                }
                auto version = rows->Int64(0, "version");
                if (!version) {
                    return version.error();
                }
                // A newer schema is refused before anything is changed, since this server has no
                // steps that lead back.
                if (*version > CurrentSchemaVersion()) {
                    return PgError{"",
                                   fmt::format("the database has schema version {}, newer than this server's "
                                               "{}; use a newer server or another --db",
                                               *version, CurrentSchemaVersion())};
                }
                if (*version == CurrentSchemaVersion()) {
                    done = true;
                    return {};
                }
                if (auto step = connection.ExecuteScript(
                        SchemaStep(static_cast<int>(*version), SqlDialect::Postgres));
                    !step) {
                    return step;
                }
                // Counted in the same transaction as the step, so the stored version and the
                // tables change together or not at all; otherwise a step could be run twice.
                auto counted = connection.Execute(
                    "UPDATE schema_version SET version = $1::bigint WHERE only_row = 0", {*version + 1});
                if (!counted) {
                    return counted.error();
                }
                return {};
            });
        if (!stepped) {
            return stepped;
        }
    }
    return {};
}

// The timeout applies to each checkout, so a call that is retried can wait longer than
// queueTimeout in all. The undo argument is not used here.
Store::Outcome PostgresStore::Run(const Work& work, std::chrono::milliseconds queueTimeout, Undo) {
    for (int attempt = 1;; ++attempt) {
        if (stopping_) {
            return {Outcome::Kind::Failed, "", "the server is stopping"};
        }
        auto lease = pool_->Checkout(queueTimeout);
        if (!lease) {
            return {Outcome::Kind::Failed, "", lease.error().Text()};
        }
        PgConnection& connection = **lease;
        const Attempt attempted = RunOnce(connection, work);
        if (!attempted.error) {
            return attempted.outcome;
        }
        // Done before any return below, so that the connection does not go back to the pool with a
        // transaction open. There may be none to undo: BEGIN waits for the first statement, and a
        // failed commit can have ended the transaction already.
        if (connection.InTransaction() && !connection.Broken()) {
            auto rolledBack = connection.Rollback();
        }
        // A refusal also carries an error, which is what brings it through the rollback above, but
        // the caller gets the refusal itself and it is never retried.
        if (attempted.outcome.kind == Outcome::Kind::Refused) {
            return attempted.outcome;
        }
        const PgError& error = *attempted.error;
        // Attempts count from 1, so the fifth is the last. The count in the message is of the runs
        // made: a failure not worth repeating on the third run also says "gave up after 3
        // attempts".
        if (!attempted.again || attempt == kMostAttempts) {
            const std::string message =
                attempt > 1 ? fmt::format("gave up after {} attempts: {}", attempt, error.Text())
                            : error.Text();
            return {Outcome::Kind::Failed, "", message};
        }
        platform::log::Warning("postgres - a call retried (attempt {} of {}) after {}", attempt + 1,
                               kMostAttempts, error.Text());
        // The upper bound of the random pause doubles with each attempt: 1 ms after the first, 2,
        // 4 and then 8 ms after the fourth.
        std::this_thread::sleep_for(RetryPause(attempt));
    }
}

// Exceptions from the work become an Attempt here. An empty error means committed; otherwise
// nothing is rolled back yet, which is left to Run. The work may be called again on a new session,
// so it must not rely on results of an earlier attempt.
PostgresStore::Attempt PostgresStore::RunOnce(PgConnection& connection, const Work& work) {
    PostgresSession session(connection, statements_);
    // BEGIN goes out with the first statement, and the writes nobody reads with the COMMIT: a claim
    // is three round trips.
    session.Begin();
    try {
        work(session);
    } catch (const CallRefused& failure) {
        // Refused: nothing of it stays (the rollback follows).
        return {Outcome{Outcome::Kind::Refused, failure.type(), failure.what()}, PgError{"", failure.what()},
                false};
    } catch (const PgStatementError& error) {
        // A conflict, or a connection lost before the commit went out, took the transaction back whole.
        return {{}, error.error(), error.error().Retryable() || connection.Broken()};
    } catch (const std::exception& error) {
        return {{}, PgError{"", error.what()}, false};
    }
    // Writes still waiting are sent here, so their failures show up now, after the work itself has
    // returned normally.
    if (auto committed = session.Commit(); !committed) {
        if (connection.Broken()) {
            // The commit may have reached the server before the connection went: running the work
            // again could do it twice. A client asking again is answered from what was stored.
            PgError error = committed.error();
            error.message = "the commit's outcome is unknown: " + error.message;
            return {{}, error, false};
        }
        // The connection still stands, so the server did answer and the transaction was not
        // committed; a conflict can be run again without doing the work twice.
        return {{}, committed.error(), committed.error().Retryable()};
    }
    return {Outcome{Outcome::Kind::Done, "", ""}, std::nullopt, false};
}

void PostgresStore::Stop() {
    // Sets the flag and returns without waiting. An attempt already past the check in Run goes on
    // to its end, while a retry or a new call is answered as failed.
    stopping_ = true;
}

}  // namespace server
