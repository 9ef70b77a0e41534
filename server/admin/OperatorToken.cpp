#include "server/admin/OperatorToken.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/stat.h>

#include <array>
#include <fstream>

#include <fmt/format.h>

#include "server/admin/AtomicFile.h"
#include "server/http/TokenCrypto.h"

namespace server {
namespace {

constexpr size_t kTokenBytes = 32;

std::array<unsigned char, EVP_MAX_MD_SIZE> Digest(std::string_view text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr);
    return digest;
}

}  // namespace

platform::Result<OperatorToken::Ensured> OperatorToken::Ensure() const {
    std::error_code error;
    if (std::filesystem::exists(file_, error)) {
        auto token = Read();
        if (!token) {
            return token.error();
        }
        return Ensured{std::move(token).value(), false};
    }
    auto token = Rotate();
    if (!token) {
        return token.error();
    }
    return Ensured{std::move(token).value(), true};
}

platform::Result<std::string> OperatorToken::Rotate() const {
    auto token = RandomUrlSafeText(kTokenBytes);
    if (!token) {
        return token;
    }
    if (auto written = Write(*token); !written) {
        return written.error();
    }
    return token;
}

bool OperatorToken::Matches(std::string_view offered) const {
    const auto stored = Read();
    if (!stored || stored->empty()) {
        return false;
    }
    // Digests of equal length, so that neither the length nor the first difference shows in the time.
    const auto a = Digest(*stored);
    const auto b = Digest(offered);
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

platform::Result<std::string> OperatorToken::Read() const {
    std::ifstream in(file_);
    if (!in) {
        return platform::Error{fmt::format("cannot read the operator token file {}", file_.string())};
    }
    std::string token;
    std::getline(in, token);
    if (token.empty()) {
        return platform::Error{fmt::format("the operator token file {} is empty", file_.string())};
    }
    return token;
}

platform::Status OperatorToken::Write(const std::string& token) const {
    return WriteFileAtomically(file_, token + "\n", S_IRUSR | S_IWUSR);
}

}  // namespace server
