#pragma once

#include <memory>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#include "server/storage/DatabaseError.h"
#include "server/storage/Sql.h"
#include "server/storage/postgres/PgConnection.h"

namespace server {

// A statement of PostgreSQL failed: DatabaseError with the server's SQLSTATE kept, so that the
// transaction's runner can tell a conflict worth running again.
class PgStatementError : public DatabaseError {
  public:
    explicit PgStatementError(PgError error) : DatabaseError(error.Text()), error_(std::move(error)) {}
    const PgError& error() const { return error_; }

  private:
    PgError error_;
};

// The statements every connection of one server prepares, named by the literal they come from and
// written as PostgreSQL numbers its parameters ($1 for ?1). Safe from any thread.
class PgStatementCache {
  public:
    const PgStatement& Of(const char* sql);
    // ?N becomes $N.
    static std::string Translate(std::string_view sql);

  private:
    std::shared_mutex mutex_;
    std::unordered_map<const char*, std::unique_ptr<PgStatement>> statements_;
};

// The statements of one transaction on one PostgreSQL connection. Writes whose results nobody reads
// wait and go with the next statement or with Flush(), in one round trip (pipeline mode).
class PostgresSession final : public Sql {
  public:
    PostgresSession(PgConnection& connection, PgStatementCache& statements)
        : connection_(connection), statements_(statements) {}

    std::unique_ptr<SqlCursor> Query(const char* sql, std::span<const SqlValue> params) override;
    std::unique_ptr<SqlCursor> QueryText(std::string_view sql, std::span<const SqlValue> params) override;
    void Write(const char* sql, std::span<const SqlValue> params) override;
    bool Concurrent() const override { return true; }
    std::optional<int64_t> RowHint(std::string_view) const override { return std::nullopt; }
    void RememberRow(std::string_view, int64_t) override {}

    // Opens the transaction with the first statement that goes out, in its round trip.
    void Begin();
    // Sends the writes still waiting and the commit, in one round trip. A failure leaves the
    // transaction to be rolled back (or the connection broken).
    PgStatus Commit();

  private:
    std::unique_ptr<SqlCursor> Run(const PgStatement& statement, std::span<const SqlValue> params);
    // The waiting writes and then `last`, in one round trip; the answer to `last`.
    PgResult<PgRows> SendWithPending(const PgStatement& last, std::vector<PgValue> params);

    struct Pending {
        const PgStatement* statement;
        std::vector<PgValue> params;
    };

    PgConnection& connection_;
    PgStatementCache& statements_;
    std::vector<Pending> pending_;
};

}  // namespace server
