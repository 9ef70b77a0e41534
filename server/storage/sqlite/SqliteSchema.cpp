/*
 * Upgrades a database file in place by reading the version it stores and running the missing
 * schema steps in order, or throws before writing anything when that version is too high.
 */
#include "server/storage/sqlite/SqliteSchema.h"

#include <fmt/format.h>

#include "server/storage/DatabaseError.h"
#include "server/storage/Query.h"
#include "server/storage/Schema.h"
#include "server/storage/sqlite/SqliteSession.h"

namespace server {

void MigrateSchema(Database& database) {
    SqliteSession session(database);
    // A fresh file reads as 0, so it runs the steps from the first.
    int version = 0;
    {
        Query query(session, "PRAGMA user_version");
        version = query.Next() ? static_cast<int>(query.Int(0)) : 0;
    }
    if (version > CurrentSchemaVersion()) {
        throw DatabaseError(
            fmt::format("the database {} has schema version {}, newer than this server's {}; use a newer "
                        "server or another --db",
                        database.File().string(), version, CurrentSchemaVersion()));
    }
    // With a file at 3 and a current version of 5, steps 3 and 4 run; a stop after the first
    // commit leaves 4, where the next start resumes.
    for (; version < CurrentSchemaVersion(); ++version) {
        database.Execute("BEGIN IMMEDIATE");
        try {
            database.Execute(SchemaStep(version, SqlDialect::Sqlite));
            database.Execute(fmt::format("PRAGMA user_version = {}", version + 1));
            database.Execute("COMMIT");
        } catch (...) {
            database.Execute("ROLLBACK");
            throw;
        }
    }
}

}  // namespace server
