#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Result.h"
#include "server/storage/Store.h"
#include "server/storage/postgres/PgPool.h"
#include "server/storage/postgres/PostgresSession.h"

namespace server {

// The players in PostgreSQL (`tarrowin-server --db postgresql://...`): a pool of connections per
// server, a transaction per call. Several servers share one database: the stores lock the rows a call
// reads before writing (FOR UPDATE), and a call that a concurrent one forced back (a serialization
// failure or a deadlock) runs again, a few times at most, with a log line each time.
class PostgresStore final : public Store {
  public:
    static platform::Result<std::unique_ptr<Store>> Open(const StoreOptions& options);

    Outcome Run(const Work& work, std::chrono::milliseconds queueTimeout, Undo undo) override;
    void Stop() override;
    std::string Describe() const override { return description_; }

  private:
    PostgresStore(std::unique_ptr<PgPool> pool, std::string description)
        : pool_(std::move(pool)), description_(std::move(description)) {}

    // Runs the schema steps the database is missing; several servers starting at once take turns.
    static PgStatus Migrate(PgPool& pool);

    // One attempt of a call: its outcome when `error` is none or it was refused, else what failed
    // and whether running it again may succeed.
    struct Attempt {
        Outcome outcome;
        std::optional<PgError> error;
        bool again = false;
    };
    Attempt RunOnce(PgConnection& connection, const Work& work);
    static constexpr int kMostAttempts = 5;

    std::unique_ptr<PgPool> pool_;
    std::string description_;
    PgStatementCache statements_;
    std::atomic<bool> stopping_{false};
};

}  // namespace server
