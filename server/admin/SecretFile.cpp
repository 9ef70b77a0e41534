/*
 * Creates, replaces and reads back a one-line secret. Ensure goes to Read when the file exists and
 * to Rotate when it does not, and Rotate writes through WriteFileAtomically with access for the
 * owner only. No copy is kept in memory, so each Read sees the file as it is now.
 */
#include "server/admin/SecretFile.h"

#include <sys/stat.h>

#include <fstream>

#include <fmt/format.h>

#include "server/admin/AtomicFile.h"
#include "server/http/TokenCrypto.h"

namespace server {

platform::Result<SecretFile::Ensured> SecretFile::Ensure() const {
    std::error_code error;
    if (std::filesystem::exists(file_, error)) {
        // An existing file that is empty or unreadable is an error here; it is not replaced by a
        // new secret.
        auto secret = Read();
        if (!secret) {
            return secret.error();
        }
        return Ensured{std::move(secret).value(), false};
    }
    auto secret = Rotate();
    if (!secret) {
        return secret.error();
    }
    return Ensured{std::move(secret).value(), true};
}

platform::Result<std::string> SecretFile::Rotate() const {
    auto secret = RandomUrlSafeText(randomBytes_);
    if (!secret) {
        return secret;
    }
    if (auto written = WriteFileAtomically(file_, *secret + "\n", S_IRUSR | S_IWUSR); !written) {
        return written.error();
    }
    return secret;
}

platform::Result<std::string> SecretFile::Read() const {
    std::ifstream in(file_);
    if (!in) {
        return platform::Error{fmt::format("cannot read the {} file {}", what_, file_.string())};
    }
    std::string secret;
    // Drops the newline that Rotate adds, so both return the same text.
    std::getline(in, secret);
    if (secret.empty()) {
        return platform::Error{fmt::format("the {} file {} is empty", what_, file_.string())};
    }
    return secret;
}

}  // namespace server
