#include "platform/storage/SqlitePreferenceStore.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <sqlite3.h>

#include "platform/log/Log.h"
#include "platform/storage/WalDatabaseFile.h"

namespace platform {
namespace {

// Stored in the type column. Zero is left unused so that a row written by hand with a missing type
// is recognised as foreign rather than read as an integer.
enum class StoredType : int { Integer = 1, Float = 2, String = 3 };

// Binds a caller's text without copying it; the statement is reset before the call returns. An empty
// view may carry a null pointer, which SQLite would bind as NULL rather than as "".
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                        SQLITE_UTF8);
}

}  // namespace

void SqlitePreferenceStore::DatabaseClose::operator()(sqlite3* database) const {
    sqlite3_close_v2(database);
}

void SqlitePreferenceStore::StatementFinalize::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path file,
                                             std::chrono::milliseconds busyTimeout)
    : file_(std::move(file)), busyTimeout_(busyTimeout) {
    if (const Status opened = OpenDatabase(); !opened) {
        log::Error("Preference store {}: cannot open: {}; preferences are kept in memory for this run",
                   file_.string(), opened.error().message);
        upsert_.reset();
        deleteOne_.reset();
        deleteAll_.reset();
        database_.reset();
        values_.clear();
    }
}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

Status SqlitePreferenceStore::OpenDatabase() {
    if (Status created = WalDatabaseFile::CreateIfMissing(file_); !created) {
        return created;
    }
    sqlite3* database = nullptr;
    const int opened = sqlite3_open_v2(
        file_.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite hands back a handle even when opening fails; it carries the message.
    database_.reset(database);
    if (opened != SQLITE_OK) {
        return Error{database != nullptr ? LastMessage() : sqlite3_errstr(opened)};
    }
    // A file without write permission opens read-only without complaint; every later write would
    // fail, so treat it as not opened.
    if (sqlite3_db_readonly(database, "main") == 1) {
        return Error{"the file is read-only"};
    }
    sqlite3_busy_timeout(database, static_cast<int>(busyTimeout_.count()));
    // The log stays when the store closes (emptied by the closing checkpoint): removing a file is a
    // journal commit of the file system at every quit, and making it again costs a folder sync at the
    // next start.
    int keepLog = 1;
    sqlite3_file_control(database, "main", SQLITE_FCNTL_PERSIST_WAL, &keepLog);

    StatementPointer journalMode;
    if (!Prepare("PRAGMA journal_mode = WAL", journalMode) || sqlite3_step(journalMode.get()) != SQLITE_ROW) {
        return Error{LastMessage()};
    }
    const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(journalMode.get(), 0));
    if (mode == nullptr || std::strcmp(mode, "wal") != 0) {
        // Still safe against a killed process (each commit reaches the file before it returns), only
        // slower; seen on file systems without shared memory support.
        log::Warning("Preference store {}: journal mode is {} instead of wal", file_.string(),
                     mode != nullptr ? mode : "unknown");
    }
    journalMode.reset();

    // In WAL mode NORMAL skips the fsync per commit: a killed process still loses no committed
    // transaction, only a power cut can take the last few (Save() checkpoints to close that gap).
    const bool ready =
        Execute("PRAGMA synchronous = NORMAL") &&
        Execute(
            "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, "
            "type INTEGER NOT NULL, value) WITHOUT ROWID") &&
        Prepare("INSERT OR REPLACE INTO preferences (key, type, value) VALUES (?1, ?2, ?3)", upsert_) &&
        Prepare("DELETE FROM preferences WHERE key = ?1", deleteOne_) &&
        Prepare("DELETE FROM preferences", deleteAll_) && LoadValues();
    if (!ready) {
        return Error{LastMessage()};
    }
    return {};
}

bool SqlitePreferenceStore::Execute(const char* sql) {
    StatementPointer statement;
    if (!Prepare(sql, statement)) {
        return false;
    }
    int stepped = SQLITE_ROW;
    while (stepped == SQLITE_ROW) {
        stepped = sqlite3_step(statement.get());
    }
    return stepped == SQLITE_DONE;
}

bool SqlitePreferenceStore::Prepare(const char* sql, StatementPointer& statement) {
    sqlite3_stmt* prepared = nullptr;
    const int result =
        sqlite3_prepare_v3(database_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
    statement.reset(prepared);
    return result == SQLITE_OK;
}

bool SqlitePreferenceStore::LoadValues() {
    StatementPointer select;
    if (!Prepare("SELECT key, type, value FROM preferences", select)) {
        return false;
    }
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(select.get())) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
        std::string key(keyText != nullptr ? keyText : "",
                        static_cast<size_t>(sqlite3_column_bytes(select.get(), 0)));
        const int type = sqlite3_column_int(select.get(), 1);
        switch (static_cast<StoredType>(type)) {
            case StoredType::Integer:
                values_.insert_or_assign(std::move(key),
                                         Value(static_cast<int32_t>(sqlite3_column_int(select.get(), 2))));
                break;
            case StoredType::Float:
                // SQLite keeps no NaN: binding one stores NULL, which is read back as NaN here.
                values_.insert_or_assign(
                    std::move(key), Value(sqlite3_column_type(select.get(), 2) == SQLITE_NULL
                                              ? std::numeric_limits<float>::quiet_NaN()
                                              : static_cast<float>(sqlite3_column_double(select.get(), 2))));
                break;
            case StoredType::String: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 2));
                values_.insert_or_assign(
                    std::move(key),
                    Value(std::string(text != nullptr ? text : "",
                                      static_cast<size_t>(sqlite3_column_bytes(select.get(), 2)))));
                break;
            }
            default:
                log::Warning("Preference store {}: skipping \"{}\", whose stored type {} is unknown",
                             file_.string(), key, type);
                break;
        }
    }
    return stepped == SQLITE_DONE;
}

void SqlitePreferenceStore::Store(std::string_view key, Value value) {
    // Memory first: if the file refuses the write, the game still sees the value for this run.
    auto found = values_.find(key);
    if (found != values_.end()) {
        found->second = std::move(value);
    } else {
        found = values_.emplace(std::string(key), std::move(value)).first;
    }
    if (!database_) {
        return;
    }
    sqlite3_stmt* statement = upsert_.get();
    BindText(statement, 1, key);
    const Value& stored = found->second;
    if (const auto* integer = std::get_if<int32_t>(&stored)) {
        sqlite3_bind_int(statement, 2, static_cast<int>(StoredType::Integer));
        sqlite3_bind_int(statement, 3, *integer);
    } else if (const auto* number = std::get_if<float>(&stored)) {
        sqlite3_bind_int(statement, 2, static_cast<int>(StoredType::Float));
        if (std::isnan(*number)) {
            sqlite3_bind_null(statement, 3);
        } else {
            sqlite3_bind_double(statement, 3, static_cast<double>(*number));
        }
    } else {
        const auto& text = std::get<std::string>(stored);
        sqlite3_bind_int(statement, 2, static_cast<int>(StoredType::String));
        BindText(statement, 3, text);
    }
    Run(statement, fmt::format("write \"{}\"", key));
}

const PreferenceStore::Value* SqlitePreferenceStore::Find(std::string_view key) const {
    auto found = values_.find(key);
    return found != values_.end() ? &found->second : nullptr;
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
    auto found = values_.find(key);
    if (found == values_.end()) {
        return;
    }
    values_.erase(found);
    if (!database_) {
        return;
    }
    BindText(deleteOne_.get(), 1, key);
    Run(deleteOne_.get(), fmt::format("delete \"{}\"", key));
}

void SqlitePreferenceStore::DeleteAll() {
    values_.clear();
    if (database_) {
        Run(deleteAll_.get(), "delete every key");
    }
}

void SqlitePreferenceStore::Save() {
    if (!database_) {
        return;
    }
    // Commits are already in the write-ahead log; a checkpoint syncs it and copies it into the main
    // file, so a power cut after this point loses nothing either. Passive: it never waits for readers.
    if (sqlite3_wal_checkpoint_v2(database_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) !=
        SQLITE_OK) {
        log::Error("Preference store {}: cannot checkpoint: {}", file_.string(), LastMessage());
    }
}

void SqlitePreferenceStore::Run(sqlite3_stmt* statement, std::string_view action) {
    if (sqlite3_step(statement) != SQLITE_DONE) {
        log::Error("Preference store {}: cannot {}: {}; the change is kept in memory for this run",
                   file_.string(), action, LastMessage());
    }
    // Reset at once so that the statement holds no read transaction and no pointer to the caller's
    // key between calls.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

std::string SqlitePreferenceStore::LastMessage() const {
    return database_ ? sqlite3_errmsg(database_.get()) : "out of memory";
}

}  // namespace platform
