#pragma once

#include "server/storage/Sql.h"
#include "server/storage/sqlite/Database.h"

namespace server {

// The statements of a transaction on the SQLite database, which runs one transaction at a time:
// reads lock nothing, writes run at once.
class SqliteSession final : public Sql {
  public:
    explicit SqliteSession(Database& database) : database_(database) {}

    std::unique_ptr<SqlCursor> Query(const char* sql, std::span<const SqlValue> params) override;
    std::unique_ptr<SqlCursor> QueryText(std::string_view sql, std::span<const SqlValue> params) override;
    void Write(const char* sql, std::span<const SqlValue> params) override;
    bool Concurrent() const override { return false; }
    std::optional<int64_t> RowHint(std::string_view key) const override { return database_.RowHint(key); }
    void RememberRow(std::string_view key, int64_t rowId) override { database_.RememberRow(key, rowId); }

    Database& database() { return database_; }

  private:
    Database& database_;
};

}  // namespace server
