#pragma once

#include <cstddef>
#include <filesystem>

#include "platform/core/Result.h"
#include "server/storage/sqlite/Database.h"

namespace server {

// The database as earlier servers kept it: its players spread over several files, the first the
// one named and the others beside it as <stem>-1<extension> and on, their count in the first file's
// shard_layout row. Opening such a database moves the players of the other files into the first,
// so that every call (and any work over several players) is one transaction of one file.
class SplitFiles {
  public:
    // The most files an earlier server spread a database over.
    static constexpr size_t kMostFiles = 64;
    // What the files beside the first are renamed to once their players have moved: kept for an
    // operator to check, never opened again.
    static constexpr const char* kMovedSuffix = ".moved";

    // The name of file `index` of the set whose first file is `first`.
    static std::filesystem::path FileOf(const std::filesystem::path& first, size_t index);

    // Copies every player-keyed row of the files beside `first` into it, in one transaction, logs
    // how many players moved, and only after the commit renames the old files. A database in one
    // file is left alone. Fails (changing nothing in `first`) when a file beside it belongs to
    // another database or its rows cannot be copied. `first` must be migrated and outside a
    // transaction.
    static platform::Status MergeInto(Database& first);
};

}  // namespace server
