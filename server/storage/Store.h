#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Result.h"
#include "server/storage/Sql.h"

namespace server {

// How much a returned commit survives (the SQLite store; PostgreSQL commits as its server is set).
enum class Durability {
    // Synced to the disk before the commit returns: survives a power cut.
    PowerLoss,
    // Handed to the operating system: survives the process being killed, not a power cut, and spares
    // the sync per commit.
    ProcessCrash,
};

// Where the backend keeps its players, and how it reaches them.
struct StoreOptions {
    // A PostgreSQL connection URI (postgresql://... or postgres://...); empty for the SQLite file.
    std::string postgresUri;
    // The SQLite database file. One that earlier servers spread over files beside it takes in their
    // players when opened.
    std::filesystem::path sqliteFile;
    Durability durability = Durability::PowerLoss;
    std::chrono::milliseconds busyTimeout{5000};
    // Connections to PostgreSQL this server keeps open.
    size_t poolSize = 32;
    // Server settings for every PostgreSQL session ("-c search_path=x"), for tests.
    std::string postgresSessionOptions;

    // A PostgreSQL URI, or else a file name.
    static bool IsPostgresUri(std::string_view location);
};

// The seam between the backend functions and the database they run on: runs a call's work in one
// transaction of its own, all or nothing. The stores of players, cards, events and the rest are
// written against the Sql the work gets, once for every database.
class Store {
  public:
    struct Outcome {
        enum class Kind {
            // Committed.
            Done,
            // The work threw CallRefused: its changes were rolled back.
            Refused,
            // The database failed, the work threw something else, the call waited too long for the
            // database, or the store is stopping.
            Failed,
        };
        Kind kind = Kind::Done;
        std::string errorType;  // for Refused
        std::string message;    // for Refused and Failed
    };
    using Work = std::function<void(Sql&)>;

    // How a refused call's changes are taken back.
    enum class Undo {
        // A refusal at any point takes back the call's changes and no one else's.
        Savepoint,
        // The work refuses (throws CallRefused) only before its first write: a store that groups
        // calls in one transaction may then run it without a savepoint of its own.
        Batch,
    };

    // Opens the database named by the options (creating the file or the tables where missing) and
    // brings its schema up to date.
    static platform::Result<std::unique_ptr<Store>> Open(const StoreOptions& options);
    virtual ~Store() = default;

    // Runs the work in a transaction and commits it; `queueTimeout` bounds the wait for the database
    // before the work starts. The work may run more than once (a transaction a concurrent one forced
    // back is run again), so whatever it computes must come from what it reads. Safe from any thread.
    virtual Outcome Run(const Work& work, std::chrono::milliseconds queueTimeout, Undo undo) = 0;
    // Answers every waiting call with Failed; later Runs fail at once.
    virtual void Stop() = 0;
    // The database, for log lines ("SQLite file x", "PostgreSQL db on host:port").
    virtual std::string Describe() const = 0;
};

}  // namespace server
