#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "server/storage/Query.h"
#include "server/storage/sqlite/SqliteSession.h"

namespace server {

// A Query straight on a SQLite connection, for the code and tests that work on the file itself
// (migrations, the move of split files, the transaction runner).
class SqliteQuery {
  public:
    template <size_t N, typename... Args>
    SqliteQuery(Database& database, const char (&text)[N], const Args&... args)
        : session_(database), query_(session_, text, args...) {}
    SqliteQuery(Database& database, std::string_view text, const std::vector<SqlValue>& params = {})
        : session_(database), query_(session_, text, params) {}

    bool Next() { return query_.Next(); }
    // Steps to the end, for statements whose rows nobody reads.
    void Run() {
        while (query_.Next()) {
        }
    }
    int64_t Int(int column) const { return query_.Int(column); }
    double Real(int column) const { return query_.Real(column); }
    std::string Text(int column) const { return query_.Text(column); }
    bool IsNull(int column) const { return query_.IsNull(column); }

  private:
    SqliteSession session_;
    Query query_;
};

}  // namespace server
