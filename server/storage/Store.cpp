/*
 * Chooses the database: a non-empty PostgreSQL URI wins over the SQLite file.
 */
#include "server/storage/Store.h"

#include "server/storage/postgres/PostgresStore.h"
#include "server/storage/sqlite/SqliteStore.h"

namespace server {

bool StoreOptions::IsPostgresUri(std::string_view location) {
    return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

platform::Result<std::unique_ptr<Store>> Store::Open(const StoreOptions& options) {
    if (!options.postgresUri.empty()) {
        return PostgresStore::Open(options);
    }
    return SqliteStore::Open(options);
}

}  // namespace server
