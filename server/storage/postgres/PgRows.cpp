/*
 * Reads one libpq result by column name and turns PostgreSQL's text values into C++ types. Text,
 * Int64, Double and Bool go through Cell, which finds the column, checks the row and refuses NULL,
 * so each of them adds just its own parsing. Failures come back as PgError values. Raw skips the
 * name lookup and the checks, for callers that walk a result by position.
 */
#include "server/storage/postgres/PgRows.h"

#include <charconv>
#include <cstring>

#include <libpq-fe.h>

namespace server {

namespace {

// The SQLSTATE stays empty: the failure is found here while reading, not reported by the server.
PgError ValueError(std::string_view column, std::string_view what) {
    return PgError{"", "column \"" + std::string(column) + "\": " + std::string(what)};
}

}  // namespace

// Takes ownership: PQclear runs once, when the last PgRows copy sharing the result is gone.
PgRows::PgRows(pg_result* result) : result_(result, PQclear) {}

int PgRows::Size() const {
    return result_ ? PQntuples(result_.get()) : 0;
}

int64_t PgRows::Affected() const {
    if (!result_) {
        return 0;
    }
    // PQcmdTuples gives an empty string for a statement that counts no rows; from_chars then fails
    // and leaves count at 0.
    const char* text = PQcmdTuples(result_.get());
    int64_t count = 0;
    std::from_chars(text, text + std::strlen(text), count);
    return count;
}

int PgRows::Columns() const {
    return result_ ? PQnfields(result_.get()) : 0;
}

const char* PgRows::Raw(int row, int column) const {
    if (PQgetisnull(result_.get(), row, column) != 0) {
        return nullptr;
    }
    return PQgetvalue(result_.get(), row, column);
}

PgResult<int> PgRows::Column(std::string_view name) const {
    if (result_) {
        const int columns = PQnfields(result_.get());
        // The match is case-sensitive, and of two columns with the same name the first is taken.
        for (int index = 0; index < columns; ++index) {
            if (name == PQfname(result_.get(), index)) {
                return index;
            }
        }
    }
    return ValueError(name, "no such column in the result");
}

PgResult<const char*> PgRows::Cell(int row, std::string_view column) const {
    auto index = Column(column);
    if (!index) {
        return index.error();
    }
    if (row < 0 || row >= Size()) {
        return ValueError(column, "row " + std::to_string(row) + " of " + std::to_string(Size()));
    }
    if (PQgetisnull(result_.get(), row, *index)) {
        return ValueError(column, "NULL where a value was expected");
    }
    // The pointer leads into the result's own memory, so it is valid while some PgRows still holds
    // that result.
    return static_cast<const char*>(PQgetvalue(result_.get(), row, *index));
}

PgResult<bool> PgRows::IsNull(int row, std::string_view column) const {
    // Cell cannot serve here, as it turns a NULL into an error; the column and row checks are
    // therefore repeated.
    auto index = Column(column);
    if (!index) {
        return index.error();
    }
    if (row < 0 || row >= Size()) {
        return ValueError(column, "row " + std::to_string(row) + " of " + std::to_string(Size()));
    }
    return PQgetisnull(result_.get(), row, *index) == 1;
}

PgResult<std::string> PgRows::Text(int row, std::string_view column) const {
    auto cell = Cell(row, column);
    if (!cell) {
        return cell.error();
    }
    // Text values hold no NUL (PostgreSQL refuses them), so the length is the string's own.
    return std::string(*cell, PQgetlength(result_.get(), row, *Column(column)));
}

PgResult<int64_t> PgRows::Int64(int row, std::string_view column) const {
    auto cell = Cell(row, column);
    if (!cell) {
        return cell.error();
    }
    const char* text = *cell;
    const char* end = text + std::strlen(text);
    int64_t value = 0;
    auto [stop, failure] = std::from_chars(text, end, value);
    // Both tests are needed: "12.5" reads as 12 but stops at the dot, while "9223372036854775808"
    // is consumed whole and is out of range.
    if (failure != std::errc() || stop != end) {
        return ValueError(column, "\"" + std::string(text) + "\" is not a 64-bit integer");
    }
    return value;
}

PgResult<double> PgRows::Double(int row, std::string_view column) const {
    auto cell = Cell(row, column);
    if (!cell) {
        return cell.error();
    }
    const char* text = *cell;
    const char* end = text + std::strlen(text);
    double value = 0;
    auto [stop, failure] = std::from_chars(text, end, value);
    if (failure != std::errc() || stop != end) {
        return ValueError(column, "\"" + std::string(text) + "\" is not a number");
    }
    return value;
}

PgResult<bool> PgRows::Bool(int row, std::string_view column) const {
    auto cell = Cell(row, column);
    if (!cell) {
        return cell.error();
    }
    const std::string_view text = *cell;
    if (text == "t") {
        return true;
    }
    if (text == "f") {
        return false;
    }
    return ValueError(column, "\"" + std::string(text) + "\" is not a boolean");
}

}  // namespace server
