#pragma once

#include <string>

namespace server {

enum class SqlDialect { Sqlite, Postgres };

// The schema is built by numbered steps: step n takes a database from version n to n + 1. Steps are
// never edited once released; a change is a new step. Each store runs the steps its database is
// missing, each in one transaction with the version it reaches, and refuses a database from a newer
// server rather than guess at it.
int CurrentSchemaVersion();

// Step `version` as the dialect writes it.
std::string SchemaStep(int version, SqlDialect dialect);

}  // namespace server
