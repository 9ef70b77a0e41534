#include "server/http/SigningKey.h"

#include <sys/stat.h>

#include <fstream>

#include <fmt/format.h>

#include "platform/cloud/SignatureV4.h"
#include "server/admin/AtomicFile.h"
#include "server/http/TokenCrypto.h"

namespace server {

using platform::cloud::SignatureV4;

platform::Result<SigningKey::Loaded> SigningKey::LoadOrMake(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        if (file.has_parent_path()) {
            std::filesystem::create_directories(file.parent_path(), error);
        }
        auto made = Random();
        if (!made) {
            return made.error();
        }
        if (auto written = WriteFileAtomically(file, made->key_ + "\n", S_IRUSR | S_IWUSR); !written) {
            return written.error();
        }
        return Loaded{std::move(made).value(), true};
    }
    std::ifstream in(file);
    std::string key;
    if (!in || !std::getline(in, key)) {
        return platform::Error{fmt::format("cannot read the signing key file {}", file.string())};
    }
    if (key.size() < kMinimumLength) {
        return platform::Error{fmt::format(
            "the signing key file {} holds {} characters on its first line; a key needs at least {}",
            file.string(), key.size(), kMinimumLength)};
    }
    return Loaded{SigningKey(std::move(key)), false};
}

platform::Result<SigningKey> SigningKey::Random() {
    auto key = RandomUrlSafeText(32);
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
