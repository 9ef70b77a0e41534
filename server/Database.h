#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

// How much a returned commit survives.
enum class Durability {
    // Synced to the disk before the commit returns: survives a power cut (synchronous = FULL).
    PowerLoss,
    // Handed to the operating system: survives the process being killed, not a power cut
    // (synchronous = NORMAL), and spares the sync per commit.
    ProcessCrash,
};

// One SQLite connection with its prepared statements. Not thread-safe: the transaction runner's
// thread is the only one that touches it once the server is up. Failures throw DatabaseError with
// SQLite's message and the statement.
class Database {
  public:
    // Opens or creates the file (its folder must exist) in WAL mode. Checkpoints are left to
    // WalCheckpointer unless `autoCheckpoint`, so that no commit waits for one.
    Database(const std::filesystem::path& file, std::chrono::milliseconds busyTimeout,
             Durability durability = Durability::PowerLoss, bool autoCheckpoint = true);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs SQL without parameters (schema, pragmas, transaction control), every statement in it.
    void Execute(std::string_view sql);

    // The prepared statement for this text, prepared on first use and kept for the connection's life.
    sqlite3_stmt* Prepared(std::string_view sql);

    int64_t LastInsertId() const;
    int Changes() const;
    std::string Message() const;

    const std::filesystem::path& File() const { return file_; }

  private:
    struct Close {
        void operator()(sqlite3* database) const;
    };
    struct Finalize {
        void operator()(sqlite3_stmt* statement) const;
    };

    std::filesystem::path file_;
    std::unique_ptr<sqlite3, Close> connection_;
    // Finalized before the connection closes (declared after it).
    // Looked up by the text without copying it (a statement runs many times per call).
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, std::unique_ptr<sqlite3_stmt, Finalize>, TextHash, std::equal_to<>>
        statements_;
};

}  // namespace server
