#include "server/storage/sqlite/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "platform/storage/WalDatabaseFile.h"
#include "server/storage/DatabaseError.h"

namespace server {
namespace {

// Before the first connection of the process, which is when SQLite still takes its configuration.
void ConfigureSqlite() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Memory statistics cost a global lock around every allocation, and the database thread
        // allocates for every statement.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    });
}

}  // namespace

void Database::Close::operator()(sqlite3* database) const {
    sqlite3_close_v2(database);
}

void Database::Finalize::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

Database::Database(const std::filesystem::path& file, std::chrono::milliseconds busyTimeout,
                   Durability durability, bool autoCheckpoint)
    : file_(file), durability_(durability) {
    ConfigureSqlite();
    if (auto created = platform::WalDatabaseFile::CreateIfMissing(file); !created) {
        throw DatabaseError(created.error().message);
    }
    sqlite3* opened = nullptr;
    const int result = sqlite3_open_v2(
        file.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    connection_.reset(opened);
    if (result != SQLITE_OK) {
        throw DatabaseError(fmt::format("cannot open the database {}: {}", file.string(),
                                        opened != nullptr ? Message() : sqlite3_errstr(result)));
    }
    if (sqlite3_db_readonly(opened, "main") == 1) {
        throw DatabaseError(fmt::format("the database {} is read-only", file.string()));
    }
    // Another process (an operator's sqlite3 shell) may hold the lock for a moment; wait for it
    // rather than fail the call.
    sqlite3_busy_timeout(opened, static_cast<int>(busyTimeout.count()));
    Execute("PRAGMA journal_mode = WAL");
    Execute(durability == Durability::PowerLoss ? "PRAGMA synchronous = FULL"
                                                : "PRAGMA synchronous = NORMAL");
    Execute("PRAGMA foreign_keys = ON");
    if (durability == Durability::ProcessCrash) {
        // What the log holds survives a killed process already; a last checkpoint at close would only
        // add the disk syncs this durability goes without. The next open takes the log up again.
        sqlite3_db_config(opened, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    if (!autoCheckpoint) {
        Execute("PRAGMA wal_autocheckpoint = 0");
        // After the pragma, which clears the hook SQLite checkpoints with.
        sqlite3_wal_hook(
            opened,
            [](void* self, sqlite3*, const char*, int frames) {
                static_cast<Database*>(self)->logFrames_ = frames;
                return SQLITE_OK;
            },
            this);
    }
}

Database::~Database() {
    literalStatements_.clear();
    statements_.clear();
    if (logFd_ >= 0) {
        ::close(logFd_);
    }
}

void Database::DeferLogSyncs() {
    if (durability_ != Durability::PowerLoss || logFd_ >= 0) {
        return;
    }
    // A read opens (and if need be creates) the log file before it is looked for.
    Execute("SELECT count(*) FROM sqlite_master");
    const std::string log = file_.string() + "-wal";
    const int fd = ::open(log.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw DatabaseError(fmt::format("cannot open the write-ahead log {}: {}", log, std::strerror(errno)));
    }
    // A log file just created is lost with a power cut unless its folder entry is on the disk too.
    const auto folder = file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0 || ::fsync(folderFd) != 0) {
        const std::string reason = std::strerror(errno);
        if (folderFd >= 0) {
            ::close(folderFd);
        }
        ::close(fd);
        throw DatabaseError(fmt::format("cannot sync the folder {}: {}", folder.string(), reason));
    }
    ::close(folderFd);
    // The log stays the same file while this connection is open: SQLite removes it only when the
    // last connection closes.
    Execute("PRAGMA synchronous = NORMAL");
    logFd_ = fd;
}

void Database::SyncLog() {
    if (logFd_ < 0) {
        return;
    }
    uint64_t number = 0;
    {
        std::lock_guard lock(syncMutex_);
        number = ++syncsBegun_;
        syncsInFlight_.insert(number);
    }
    const int synced = ::fdatasync(logFd_);
    const int error = errno;
    std::unique_lock lock(syncMutex_);
    syncsInFlight_.erase(number);
    if (synced != 0 && syncFailure_.empty()) {
        syncFailure_ =
            fmt::format("cannot sync the write-ahead log of {}: {}", file_.string(), std::strerror(error));
    }
    syncEnded_.notify_all();
    // An earlier sync may still fail; until it has ended this one proves nothing.
    syncEnded_.wait(lock, [&] { return syncsInFlight_.empty() || *syncsInFlight_.begin() > number; });
    if (!syncFailure_.empty()) {
        throw DatabaseError(syncFailure_);
    }
    uint64_t through = syncedThrough_;
    while (through < number && !syncedThrough_.compare_exchange_weak(through, number)) {
    }
}

void Database::Execute(std::string_view sql) {
    std::string text(sql);
    char* failure = nullptr;
    if (sqlite3_exec(connection_.get(), text.c_str(), nullptr, nullptr, &failure) != SQLITE_OK) {
        std::string message = failure != nullptr ? failure : Message();
        sqlite3_free(failure);
        throw DatabaseError(fmt::format("{} (in: {})", message, text));
    }
}

sqlite3_stmt* Database::Prepared(std::string_view sql) {
    if (auto found = statements_.find(sql); found != statements_.end()) {
        return found->second.get();
    }
    std::string key(sql);
    std::string_view text = key;
    // The locking clause ends the statement: " FOR UPDATE", or " FOR UPDATE OF" and table names.
    constexpr std::string_view kLocking = " FOR UPDATE";
    if (const auto at = text.rfind(kLocking); at != std::string_view::npos) {
        const std::string_view rest = text.substr(at + kLocking.size());
        const bool tables =
            rest.starts_with(" OF ") &&
            rest.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_, ", 4) == std::string_view::npos;
        if (rest.empty() || tables) {
            text = text.substr(0, at);
        }
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(connection_.get(), text.data(), static_cast<int>(text.size()),
                           SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        throw DatabaseError(fmt::format("{} (preparing: {})", Message(), key));
    }
    auto& slot = statements_[key];
    slot.reset(statement);
    return statement;
}

sqlite3_stmt* Database::PreparedLiteral(const char* sql) {
    if (auto found = literalStatements_.find(sql); found != literalStatements_.end()) {
        return found->second;
    }
    sqlite3_stmt* statement = Prepared(std::string_view(sql));
    literalStatements_.emplace(sql, statement);
    return statement;
}

bool Database::Checkpoint() {
    int logFrames = 0;
    int copiedFrames = 0;
    const int result = sqlite3_wal_checkpoint_v2(connection_.get(), "main", SQLITE_CHECKPOINT_PASSIVE,
                                                 &logFrames, &copiedFrames);
    if (result == SQLITE_BUSY) {
        return false;
    }
    if (result != SQLITE_OK) {
        throw DatabaseError(fmt::format("checkpoint failed: {}", Message()));
    }
    return true;
}

int Database::AllowAttached(int files) {
    if (sqlite3_limit(connection_.get(), SQLITE_LIMIT_ATTACHED, -1) < files) {
        sqlite3_limit(connection_.get(), SQLITE_LIMIT_ATTACHED, files);
    }
    return sqlite3_limit(connection_.get(), SQLITE_LIMIT_ATTACHED, -1);
}

bool Database::InTransaction() const {
    return sqlite3_get_autocommit(connection_.get()) == 0;
}

std::optional<int64_t> Database::RowHint(std::string_view key) const {
    const auto found = rowHints_.find(key);
    if (found == rowHints_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void Database::RememberRow(std::string_view key, int64_t rowId) {
    // Bounded by forgetting everything now and then: the busy rows are remembered again at once.
    constexpr size_t kMostHints = 1 << 16;
    if (rowHints_.size() >= kMostHints) {
        rowHints_.clear();
    }
    if (auto found = rowHints_.find(key); found != rowHints_.end()) {
        found->second = rowId;
    } else {
        rowHints_.emplace(std::string(key), rowId);
    }
}

int64_t Database::LastInsertId() const {
    return sqlite3_last_insert_rowid(connection_.get());
}

int Database::Changes() const {
    return sqlite3_changes(connection_.get());
}

int64_t Database::TotalChanges() const {
    return sqlite3_total_changes64(connection_.get());
}

std::string Database::Message() const {
    return sqlite3_errmsg(connection_.get());
}

}  // namespace server
