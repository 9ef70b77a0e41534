#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>

#include "platform/core/Result.h"

namespace server {

// Writes `content` to a temporary file beside `file` with the permissions `mode`, syncs it and renames
// it over `file`: a reader opening the file at any moment reads the old content or the new, never
// part of one. The folder is synced too, so the rename survives a power cut.
platform::Status WriteFileAtomically(const std::filesystem::path& file, std::string_view content,
                                     mode_t mode);

}  // namespace server
