#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "server/storage/postgres/PgResult.h"

struct pg_result;

namespace server {

// The rows one statement returned, in PostgreSQL's text form, read by column name with typed
// getters. A getter answers an error naming the column for a column that is not there, a NULL, or a
// value that does not read as the type asked for (IsNull tells NULLs apart first).
class PgRows {
  public:
    PgRows() = default;
    explicit PgRows(pg_result* result);

    int Size() const;
    bool Empty() const { return Size() == 0; }
    // Rows the statement inserted, updated or deleted (0 for a statement that reports none).
    int64_t Affected() const;

    PgResult<int> Column(std::string_view name) const;
    int Columns() const;
    // The text of a value by its place, without checks (the caller keeps to Size() and Columns());
    // null for SQL NULL.
    const char* Raw(int row, int column) const;
    PgResult<bool> IsNull(int row, std::string_view column) const;
    PgResult<std::string> Text(int row, std::string_view column) const;
    PgResult<int64_t> Int64(int row, std::string_view column) const;
    PgResult<double> Double(int row, std::string_view column) const;
    PgResult<bool> Bool(int row, std::string_view column) const;

  private:
    // The value's text, or an error for a missing column, a row out of range or a NULL.
    PgResult<const char*> Cell(int row, std::string_view column) const;

    std::shared_ptr<pg_result> result_;
};

}  // namespace server
