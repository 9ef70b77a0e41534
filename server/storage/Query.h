#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/storage/Sql.h"

namespace server {

// One statement run at once with its parameters (?1, ?2, ... in order), and its rows:
//
//   Query query(sql, "SELECT coins FROM players WHERE id = ?1", playerId);
//   if (query.Next()) { coins = query.Int(0); }
class Query {
  public:
    // A literal's statement is prepared once per connection and found again by the literal's address.
    template <size_t N, typename... Args>
    Query(Sql& sql, const char (&text)[N], const Args&... args) {
        const std::array<SqlValue, sizeof...(Args)> params{SqlValue(args)...};
        cursor_ = sql.Query(text, params);
    }
    // A statement made at run time, with parameters counted at run time.
    Query(Sql& sql, std::string_view text, const std::vector<SqlValue>& params);
    // For a literal chosen at run time (one of two texts, a shared column list...).
    template <typename... Args>
    static Query Literal(Sql& sql, const char* text, const Args&... args) {
        const std::array<SqlValue, sizeof...(Args)> params{SqlValue(args)...};
        return Query(sql.Query(text, params));
    }

    // Steps to the next row; false when there are no more.
    bool Next() { return cursor_->Next(); }
    // The first row's first column, or none without a row, after stepping to the end: an INSERT,
    // UPDATE or DELETE ... RETURNING is done only once stepped through (in SQLite).
    std::optional<int64_t> FirstInt() {
        std::optional<int64_t> first;
        if (Next()) {
            first = Int(0);
        }
        while (Next()) {
        }
        return first;
    }

    int64_t Int(int column) const { return cursor_->Int(column); }
    double Real(int column) const { return cursor_->Real(column); }
    std::string Text(int column) const { return cursor_->Text(column); }
    bool IsNull(int column) const { return cursor_->IsNull(column); }

  private:
    explicit Query(std::unique_ptr<SqlCursor> cursor) : cursor_(std::move(cursor)) {}
    std::unique_ptr<SqlCursor> cursor_;
};

// Runs a statement whose result nobody reads (see Sql::Write): `text` must be a literal, or live as
// long as the program.
template <typename... Args>
void Write(Sql& sql, const char* text, const Args&... args) {
    const std::array<SqlValue, sizeof...(Args)> params{SqlValue(args)...};
    sql.Write(text, params);
}

}  // namespace server
