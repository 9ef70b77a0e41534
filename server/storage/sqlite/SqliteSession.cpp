/*
 * Runs parameterized SQL on a Database connection and hands its rows back through a cursor. The
 * session takes a cached statement from Database, and the cursor binds, steps and finally resets
 * it without owning it. Cursors over the same cached statement share its state, so one must be
 * gone before the next is made.
 */
#include "server/storage/sqlite/SqliteSession.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include "server/storage/DatabaseError.h"

namespace server {
namespace {

// A prepared statement in use: bound at once, reset when done so that its next use starts clean.
class SqliteCursor final : public SqlCursor {
  public:
    SqliteCursor(Database& database, sqlite3_stmt* statement, std::span<const SqlValue> params)
        : database_(database), statement_(statement) {
        // SQLite numbers parameters from 1, so the first value goes to ?1.
        int index = 1;
        for (const SqlValue& param : params) {
            Bind(index++, param);
        }
    }
    // Also ends a read the caller left before its last row. The reset keeps bindings, so they are
    // cleared separately.
    ~SqliteCursor() override {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    SqliteCursor(const SqliteCursor&) = delete;
    SqliteCursor& operator=(const SqliteCursor&) = delete;

    // Callers stop at the first false: another step would run the statement again from its start.
    bool Next() override {
        const int stepped = sqlite3_step(statement_);
        if (stepped == SQLITE_ROW) {
            return true;
        }
        if (stepped == SQLITE_DONE) {
            return false;
        }
        throw DatabaseError(fmt::format("{} (running: {})", database_.Message(), sqlite3_sql(statement_)));
    }
    int64_t Int(int column) const override { return sqlite3_column_int64(statement_, column); }
    double Real(int column) const override { return sqlite3_column_double(statement_, column); }
    // The text is fetched before its byte count because fetching may convert the value to UTF-8.
    // NULL comes back as an empty string; IsNull tells them apart.
    std::string Text(int column) const override {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return text != nullptr
                   ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
                   : std::string();
    }
    bool IsNull(int column) const override { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

  private:
    // Empty text is bound through "" because a null data pointer would store NULL instead.
    void Bind(int index, const SqlValue& param) {
        const auto& value = param.value();
        if (const auto* number = std::get_if<int64_t>(&value)) {
            sqlite3_bind_int64(statement_, index, *number);
        } else if (const auto* real = std::get_if<double>(&value)) {
            sqlite3_bind_double(statement_, index, *real);
        } else if (const auto* text = std::get_if<std::string_view>(&value)) {
            // SQLITE_TRANSIENT: the caller's text may not outlive the statement's use.
            sqlite3_bind_text64(statement_, index, text->empty() ? "" : text->data(), text->size(),
                                SQLITE_TRANSIENT, SQLITE_UTF8);
        } else {
            sqlite3_bind_null(statement_, index);
        }
    }

    Database& database_;
    sqlite3_stmt* statement_;
};

}  // namespace

std::unique_ptr<SqlCursor> SqliteSession::Query(const char* sql, std::span<const SqlValue> params) {
    return std::make_unique<SqliteCursor>(database_, database_.PreparedLiteral(sql), params);
}

// For text built at run time, which has no lasting address to look it up by.
std::unique_ptr<SqlCursor> SqliteSession::QueryText(std::string_view sql, std::span<const SqlValue> params) {
    return std::make_unique<SqliteCursor>(database_, database_.Prepared(sql), params);
}

// Steps to the end because a statement that returns rows, such as one with RETURNING, is not
// finished by its first step.
void SqliteSession::Write(const char* sql, std::span<const SqlValue> params) {
    SqliteCursor cursor(database_, database_.PreparedLiteral(sql), params);
    while (cursor.Next()) {
    }
}

}  // namespace server
