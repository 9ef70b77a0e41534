#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "server/storage/Database.h"

namespace server {

// One use of a cached prepared statement: binds the parameters (?1, ?2, ... in order), steps it, and
// resets it when it goes out of scope so the next use starts clean.
//
//   Query query(database, "SELECT coins FROM players WHERE id = ?1", playerId);
//   if (query.Next()) { coins = query.Int(0); }
class Query {
  public:
    template <typename... Args>
    Query(Database& database, std::string_view sql, const Args&... args)
        : database_(database), statement_(database.Prepared(sql)) {
        int index = 1;
        (Bind(index++, args), ...);
    }
    // A literal's statement is found by the literal's address, without reading its text.
    template <size_t N, typename... Args>
    Query(Database& database, const char (&sql)[N], const Args&... args)
        : database_(database), statement_(database.PreparedLiteral(sql, N - 1)) {
        int index = 1;
        (Bind(index++, args), ...);
    }
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // Steps to the next row; false when there are no more.
    bool Next();
    // Steps until done, for statements that return no rows.
    void Run();

    int64_t Int(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

    // Binds one parameter by its number, for statements whose parameters are counted at run time
    // (a row of values per item); before the first Next().
    void Bind(int index, int64_t value);
    void Bind(int index, int value) { Bind(index, static_cast<int64_t>(value)); }
    void Bind(int index, bool value) { Bind(index, static_cast<int64_t>(value ? 1 : 0)); }
    void Bind(int index, double value);
    void Bind(int index, std::string_view value);
    void Bind(int index, const std::string& value) { Bind(index, std::string_view(value)); }
    void Bind(int index, const char* value) { Bind(index, std::string_view(value)); }
    void Bind(int index, std::nullopt_t);
    template <typename T>
    void Bind(int index, const std::optional<T>& value) {
        if (value) {
            Bind(index, *value);
        } else {
            Bind(index, std::nullopt);
        }
    }

  private:
    Database& database_;
    sqlite3_stmt* statement_;
};

}  // namespace server
