#include "server/storage/postgres/PostgresStore.h"

#include <fmt/format.h>

#include "server/functions/FunctionFailure.h"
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
        made = RunTransaction(pool, {.name = "the schema's version table"}, [](PgConnection& connection) {
            return connection.ExecuteScript(
                "INSERT INTO schema_version (only_row, version) VALUES (0, 0) ON CONFLICT DO NOTHING");
        });
        if (!made) {
            return made;
        }
    }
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

Store::Outcome PostgresStore::Run(const Work& work, std::chrono::milliseconds queueTimeout, Undo) {
    if (stopping_) {
        return {Outcome::Kind::Failed, "", "the server is stopping"};
    }
    std::optional<Outcome> refused;
    const PgTransactionOptions options{.name = "a call", .checkoutTimeout = queueTimeout};
    const PgStatus committed = RunTransaction(*pool_, options, [&](PgConnection& connection) -> PgStatus {
        refused.reset();
        PostgresSession session(connection, statements_);
        try {
            work(session);
            return session.Flush();
        } catch (const FunctionFailure& failure) {
            refused = Outcome{Outcome::Kind::Refused, failure.type(), failure.what()};
            return PgError{"", failure.what()};
        } catch (const PgStatementError& error) {
            return error.error();
        } catch (const std::exception& error) {
            return PgError{"", error.what()};
        }
    });
    if (refused) {
        return *refused;
    }
    if (!committed) {
        return {Outcome::Kind::Failed, "", committed.error().Text()};
    }
    return {Outcome::Kind::Done, "", ""};
}

void PostgresStore::Stop() {
    stopping_ = true;
}

}  // namespace server
