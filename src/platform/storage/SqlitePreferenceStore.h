#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/storage/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// Preferences in one SQLite file. Every set or delete is its own committed transaction before the
// call returns, so a process killed at any moment keeps every write that returned and never leaves a
// half-written store. Reads come from a copy in memory loaded at open.
//
// The store never fails its caller: if the file cannot be opened, or a write does not reach it, one
// error line names the file and SQLite's message and the values live on in memory for this run.
class SqlitePreferenceStore final : public PreferenceStore {
  public:
    // Another process on the same file (a second copy of the game on one data folder) holds the write
    // lock only for one short commit or checkpoint; a second covers that and still ends a real deadlock.
    static constexpr std::chrono::milliseconds kDefaultBusyTimeout{1000};

    // Opens or creates the file; its folder must exist. `busyTimeout` is how long a write waits for
    // another connection's lock before it counts as failed.
    explicit SqlitePreferenceStore(std::filesystem::path file,
                                   std::chrono::milliseconds busyTimeout = kDefaultBusyTimeout);
    ~SqlitePreferenceStore() override;

    // False when the file could not be opened: changes then last only as long as the process.
    bool IsPersistent() const { return database_ != nullptr; }
    const std::filesystem::path& File() const { return file_; }

    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void Save() override;

  protected:
    void Store(std::string_view key, Value value) override;
    const Value* Find(std::string_view key) const override;

  private:
    struct DatabaseClose {
        void operator()(sqlite3* database) const;
    };
    struct StatementFinalize {
        void operator()(sqlite3_stmt* statement) const;
    };
    using StatementPointer = std::unique_ptr<sqlite3_stmt, StatementFinalize>;

    Status OpenDatabase();
    bool Execute(const char* sql);
    bool Prepare(const char* sql, StatementPointer& statement);
    bool LoadValues();
    // Runs a statement whose parameters are bound, then resets it for the next use.
    void Run(sqlite3_stmt* statement, std::string_view action);
    std::string LastMessage() const;

    std::filesystem::path file_;
    std::chrono::milliseconds busyTimeout_;
    std::map<std::string, Value, std::less<>> values_;
    // Declared before the statements so that they are finalized first.
    std::unique_ptr<sqlite3, DatabaseClose> database_;
    StatementPointer upsert_;
    StatementPointer deleteOne_;
    StatementPointer deleteAll_;
};

}  // namespace platform
