#include "platform/storage/WalDatabaseFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include <fmt/format.h>
#include <sqlite3.h>

namespace platform {
namespace {

Status Sync(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const std::string reason = std::strerror(errno);
        if (fd >= 0) {
            ::close(fd);
        }
        return Error{fmt::format("cannot sync {}: {}", path.string(), reason)};
    }
    ::close(fd);
    return {};
}

void RemoveWithCompanions(const std::filesystem::path& file) {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::remove(file.string() + suffix, ignored);
    }
}

Status BuildEmpty(const std::filesystem::path& file) {
    sqlite3* database = nullptr;
    int result = sqlite3_open_v2(file.c_str(), &database,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    std::string failure;
    if (result == SQLITE_OK) {
        // The log is kept, holding one write, so that the first commit under the real name finds a log
        // and does not sync a new one and its folder.
        int keepLog = 1;
        sqlite3_file_control(database, "main", SQLITE_FCNTL_PERSIST_WAL, &keepLog);
        // Nothing here is worth a sync: until the rename the file is nobody's.
        char* message = nullptr;
        result = sqlite3_exec(database,
                              "PRAGMA synchronous = OFF; PRAGMA journal_mode = WAL; PRAGMA user_version = 0;",
                              nullptr, nullptr, &message);
        if (result != SQLITE_OK) {
            failure = message != nullptr ? message : sqlite3_errstr(result);
        }
        sqlite3_free(message);
    } else {
        failure = database != nullptr ? sqlite3_errmsg(database) : sqlite3_errstr(result);
    }
    if (sqlite3_close(database) != SQLITE_OK && failure.empty()) {
        failure = "it could not be closed";
    }
    if (!failure.empty()) {
        return Error{fmt::format("cannot make the database {}: {}", file.string(), failure)};
    }
    return {};
}

}  // namespace

Status WalDatabaseFile::CreateIfMissing(const std::filesystem::path& file) {
    std::error_code error;
    if (std::filesystem::exists(file, error) || error) {
        // An unreadable folder is for the real open to report.
        return {};
    }
    const std::filesystem::path building = file.string() + ".new";
    // Left by a run that stopped half-way.
    RemoveWithCompanions(building);
    Status made = BuildEmpty(building);
    if (made) {
        made = Sync(building, O_RDONLY);
    }
    if (made) {
        // A log under the real name without its database is left over from an earlier attempt. The
        // log goes first: a database found without its log is complete (the log was checkpointed).
        RemoveWithCompanions(file);
        std::filesystem::remove(building.string() + "-shm", error);
        std::filesystem::rename(building.string() + "-wal", file.string() + "-wal", error);
        if (!error) {
            std::filesystem::rename(building, file, error);
        }
        if (error) {
            made = Error{fmt::format("cannot name the new database {}: {}", file.string(), error.message())};
        }
    }
    if (!made) {
        RemoveWithCompanions(building);
        return made;
    }
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    return Sync(folder, O_RDONLY | O_DIRECTORY);
}

}  // namespace platform
