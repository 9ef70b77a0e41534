#include "server/http/SigningKey.h"

#include <fmt/format.h>

#include "platform/cloud/SignatureV4.h"
#include "server/admin/SecretFile.h"
#include "server/http/TokenCrypto.h"

namespace server {

using platform::cloud::SignatureV4;

platform::Result<SigningKey::Loaded> SigningKey::LoadOrMake(const std::filesystem::path& file) {
    if (std::error_code error; file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), error);
    }
    auto ensured = SecretFile(file, "signing key", kRandomBytes).Ensure();
    if (!ensured) {
        return ensured.error();
    }
    if (ensured->secret.size() < kMinimumLength) {
        return platform::Error{fmt::format(
            "the signing key file {} holds {} characters on its first line; a key needs at least {}",
            file.string(), ensured->secret.size(), kMinimumLength)};
    }
    return Loaded{SigningKey(std::move(ensured->secret)), ensured->made};
}

platform::Result<SigningKey> SigningKey::Random() {
    auto key = RandomUrlSafeText(kRandomBytes);
    if (!key) {
        return key.error();
    }
    return SigningKey(std::move(key).value());
}

std::string SigningKey::Mac(std::string_view purpose, std::string_view text) const {
    std::string input(purpose);
    input += '\n';
    input += text;
    return SignatureV4::HmacSha256(key_, input);
}

std::string SigningKey::Fingerprint() const {
    return SignatureV4::Hex(Mac("fingerprint", "")).substr(0, 16);
}

}  // namespace server
