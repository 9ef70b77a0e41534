#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"
#include "platform/random/Random.h"
#include "server/ServerSettings.h"
#include "server/functions/CallContext.h"
#include "server/functions/CardCatalog.h"
#include "server/functions/RefreshSchedule.h"
#include "server/storage/Sql.h"
#include "server/storage/Store.h"

namespace server {

// The backend functions without the HTTP around them: the store, the settings, the card definitions
// and the function table. Invoke is safe from any number of threads; each call is one transaction of
// the store (in the SQLite file, one after another in group commits; in PostgreSQL, side by side, with
// any number of servers on the same database). Nothing of a player lives here between calls.
class Backend {
  public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    struct Options {
        // The database file. One that earlier servers spread over files beside it (SplitFiles)
        // takes in their players when opened.
        std::filesystem::path databaseFile;
        // A PostgreSQL connection URI instead of the file, and the connections this backend keeps.
        std::string postgresUri;
        size_t postgresConnections = 32;
        std::string postgresSessionOptions;
        std::filesystem::path settingsFile;
        std::filesystem::path cardsFile;
        // The server's time (UTC); tests move it to cross refresh periods.
        Clock clock = [] {
            return std::chrono::system_clock::now();
        };
        // Dealing is repeatable with a seed.
        std::optional<uint32_t> seed;
        std::chrono::milliseconds busyTimeout{5000};
        Durability durability = Durability::PowerLoss;
        // Honours the developer functions that force states ("Korvane-dev-DebugGeneric",
        // "Korvane-dev-DebugSpecific"); without it they refuse every call.
        bool devMode = false;
        // How long a call may wait for the database before it fails.
        std::chrono::milliseconds queueTimeout{10000};
    };

    struct Invocation {
        enum class Status {
            // The function answered `body`.
            Answered,
            // The function refused the call; `body` is {"errorMessage", "errorType"}.
            FunctionError,
            // No function has this name.
            UnknownFunction,
            // The server could not run the call (the database failed, or it is stopping).
            ServiceError,
        };
        Status status = Status::Answered;
        nlohmann::json body;
        std::string errorType;
        std::string message;
        // The caller's id, masked, for the call's log line.
        std::string player;
    };

    static platform::Result<std::unique_ptr<Backend>> Open(Options options);
    ~Backend();

    // Runs in the call's transaction before its function, and may refuse the call (CallRefused)
    // before anything is written.
    using CallGuard = std::function<void(Sql&)>;

    // `clientContext`: the invocation's client context (an object), as the function sees it.
    // `socialLogins`: those the caller's identity showed, for a signed call (CallContext); the guard
    // may fill them in.
    Invocation Invoke(std::string_view function, const nlohmann::json& payload,
                      const nlohmann::json& clientContext = NoClientContext(),
                      const std::set<std::string>* socialLogins = nullptr, const CallGuard& guard = {});
    static const nlohmann::json& NoClientContext();

    bool HasFunction(std::string_view function) const;
    std::vector<std::string> FunctionNames() const;
    const ServerSettings& settings() const { return settings_; }
    int64_t NowMs() const;

    // Runs `read` in a transaction of the store, for operators and tests (the recorded events, the
    // ledger).
    platform::Status Inspect(const std::function<void(Sql&)>& read);
    // Runs `work` in a committed transaction, as a function call runs, for the server's endpoints
    // beside the functions (the graph). A throw rolls `work` back. It may run more than once.
    platform::Status Transact(const std::function<void(Sql&)>& work);
    // The database, for the start-up line.
    std::string DescribeStore() const { return store_->Describe(); }
    // The players whose balances are not the sums of their ledger entries, a line each ("id: coins
    // 5 vs ledger 3, money 0 vs ledger 0; "), empty when every balance matches; or why the database
    // could not be read.
    platform::Result<std::string> LedgerMismatches();

    // Answers the calls still queued with a service error and closes the database.
    void Stop();

  private:
    Backend(Options options, ServerSettings settings, CardCatalog catalog);

    Options options_;
    ServerSettings settings_;
    CardCatalog catalog_;
    RefreshSchedule schedule_;
    // Seeds each call's own random numbers (calls run side by side).
    std::mutex randomMutex_;
    std::unique_ptr<platform::Random> random_;
    FunctionTable functions_;
    std::unique_ptr<Store> store_;
    // How far "Korvane-dev-MoveClock" has moved the clock on (dev mode only).
    std::atomic<int64_t> clockShiftMs_{0};
};

}  // namespace server
