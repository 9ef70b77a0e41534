#include "server/http/TokenCrypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cctype>

#include <fmt/format.h>

namespace server {

platform::Result<std::string> RandomBytes(size_t bytes) {
    std::string random(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(random.data()), static_cast<int>(random.size())) != 1) {
        return platform::Error{
            fmt::format("the random source failed: {}", ERR_error_string(ERR_get_error(), nullptr))};
    }
    return random;
}

platform::Result<std::string> RandomUrlSafeText(size_t bytes) {
    auto random = RandomBytes(bytes);
    if (!random) {
        return random;
    }
    return UrlSafeBase64(*random);
}

std::string UrlSafeBase64(std::string_view bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(written));
    while (!text.empty() && text.back() == '=') {
        text.pop_back();
    }
    for (char& c : text) {
        if (c == '+') {
            c = '-';
        } else if (c == '/') {
            c = '_';
        }
    }
    return text;
}

std::optional<std::string> FromUrlSafeBase64(std::string_view text) {
    if (text.size() % 4 == 1) {
        return std::nullopt;
    }
    std::string standard(text);
    for (char& c : standard) {
        if (c == '-') {
            c = '+';
        } else if (c == '_') {
            c = '/';
        } else if (!std::isalnum(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
    }
    const size_t padding = (4 - standard.size() % 4) % 4;
    standard.append(padding, '=');
    std::string bytes(3 * (standard.size() / 4), '\0');
    const int decoded = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                        reinterpret_cast<const unsigned char*>(standard.data()),
                                        static_cast<int>(standard.size()));
    if (decoded < 0) {
        return std::nullopt;
    }
    // The block decoder counts the padding as zero bytes.
    bytes.resize(static_cast<size_t>(decoded) - padding);
    return bytes;
}

Sha256Digest Sha256(std::string_view text) {
    Sha256Digest digest{};
    unsigned int length = 0;
    // The one-shot digest cannot fail for SHA-256 on memory short of the library being broken.
    EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr);
    return digest;
}

std::string Sha256Hex(std::string_view text) {
    std::string hex;
    hex.reserve(2 * Sha256Digest().size());
    for (const uint8_t byte : Sha256(text)) {
        hex += fmt::format("{:02x}", byte);
    }
    return hex;
}

}  // namespace server
