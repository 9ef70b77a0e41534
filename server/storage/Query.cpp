#include "server/storage/Query.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include "server/storage/DatabaseError.h"

namespace server {

Query::~Query() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

bool Query::Next() {
    const int stepped = sqlite3_step(statement_);
    if (stepped == SQLITE_ROW) {
        return true;
    }
    if (stepped == SQLITE_DONE) {
        return false;
    }
    throw DatabaseError(fmt::format("{} (running: {})", database_.Message(), sqlite3_sql(statement_)));
}

void Query::Run() {
    while (Next()) {
    }
}

int64_t Query::Int(int column) const {
    return sqlite3_column_int64(statement_, column);
}

double Query::Real(int column) const {
    return sqlite3_column_double(statement_, column);
}

std::string Query::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return text != nullptr ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
                           : std::string();
}

bool Query::IsNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

void Query::Bind(int index, int64_t value) {
    sqlite3_bind_int64(statement_, index, value);
}

void Query::Bind(int index, double value) {
    sqlite3_bind_double(statement_, index, value);
}

void Query::Bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT: the caller's text may not outlive the statement's use.
    sqlite3_bind_text64(statement_, index, value.empty() ? "" : value.data(), value.size(), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
}

void Query::Bind(int index, std::nullopt_t) {
    sqlite3_bind_null(statement_, index);
}

}  // namespace server
