/*
 * Replaces a file in one step: the content goes to a sibling named with .new, is synced to disk,
 * and only then takes the real name by rename, so a failure on the way leaves the old file as it
 * was.
 */
#include "server/admin/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <fmt/format.h>

namespace server {

platform::Status WriteFileAtomically(const std::filesystem::path& file, std::string_view content,
                                     mode_t mode) {
    std::error_code error;
    const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::filesystem::create_directories(folder, error);
    const std::string temporary = file.string() + ".new";
    // Made with its permissions from the start: a secret chmod-ed after writing could be read in between.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        return platform::Error{fmt::format("cannot write {}: {}", temporary, std::strerror(errno))};
    }
    // The mode given to open is cut by the umask and ignored when a .new file is left from before,
    // so it is set again here exactly.
    bool written = ::fchmod(fd, mode) == 0;
    // One write may take less than asked: of 5000 bytes it may take 4096, and the next round then
    // starts at offset 4096 with 904 left.
    for (size_t done = 0; written && done < content.size();) {
        const ssize_t wrote = ::write(fd, content.data() + done, content.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        written = wrote > 0;
        done += written ? static_cast<size_t>(wrote) : 0;
    }
    written = written && ::fsync(fd) == 0;
    // Kept before close and unlink, which may overwrite errno.
    const int writeError = errno;
    ::close(fd);
    if (!written) {
        ::unlink(temporary.c_str());
        return platform::Error{fmt::format("cannot write {}: {}", temporary, std::strerror(writeError))};
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.c_str());
        return platform::Error{
            fmt::format("cannot replace {}: {}", file.string(), std::strerror(renameError))};
    }
    // The result is not checked: the new content is already in place by now.
    if (const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return {};
}

}  // namespace server
