#pragma once

#include <filesystem>

#include "platform/core/Result.h"

namespace platform {

// Making a new SQLite database file in WAL mode the cheap way. Switching a new file to WAL is a
// rollback-journal transaction that SQLite syncs four times (journal, folder, journal, file), and the
// first commit into a new log syncs it and its folder again. Building the empty file and its log under
// a temporary name without syncs, syncing the file once and renaming both into place costs two syncs
// (the file and its folder), and a power cut never leaves a half-made file under the real name. What
// goes into the file afterwards is written in WAL mode with the syncs its connection asks for; a
// connection that wants the log to stay keeps it with SQLITE_FCNTL_PERSIST_WAL.
class WalDatabaseFile {
  public:
    // Does nothing when `file` exists already.
    static Status CreateIfMissing(const std::filesystem::path& file);
};

}  // namespace platform
