#pragma once

#include <memory>

#include "platform/core/Result.h"
#include "server/storage/Store.h"
#include "server/storage/sqlite/TransactionRunner.h"

namespace server {

// The players in one SQLite file (WAL): the embedded default and `tarrowin-server --db FILE`. Calls
// run one after another on the transaction runner, in group commits.
class SqliteStore final : public Store {
  public:
    static platform::Result<std::unique_ptr<Store>> Open(const StoreOptions& options);

    Outcome Run(const Work& work, std::chrono::milliseconds queueTimeout, Undo undo) override;
    void Stop() override { runner_->Stop(); }
    std::string Describe() const override;

  private:
    SqliteStore(std::filesystem::path file, std::unique_ptr<TransactionRunner> runner)
        : file_(std::move(file)), runner_(std::move(runner)) {}

    std::filesystem::path file_;
    std::unique_ptr<TransactionRunner> runner_;
};

}  // namespace server
