#pragma once

#include "server/storage/sqlite/Database.h"

namespace server {

// Brings the SQLite database to the newest schema: a fresh file gets every table, an older one the
// steps it is missing, each in its own transaction together with the version it reaches (PRAGMA
// user_version). A file from a newer server is refused rather than guessed at.
void MigrateSchema(Database& database);

}  // namespace server
