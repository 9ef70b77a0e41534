/*
 * Wraps OpenSSL's block coder to turn bytes into padded base64 and back, sizing each output buffer
 * beforehand and trimming it to the real length afterwards.
 */
#include "platform/text/Base64.h"

#include <algorithm>

#include <openssl/evp.h>

namespace platform::text {

namespace {

bool IsBase64Character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string EncodeBase64(std::string_view bytes) {
    // Each started group of 3 bytes takes 4 characters, plus one for the NUL that EVP_EncodeBlock
    // appends: 4 bytes need 9, trimmed to 8 below.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(std::max(written, 0)));
    return text;
}

std::optional<std::string> DecodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    // The library skips whitespace and accepts '=' in the middle; a header value must have neither.
    size_t padding = 0;
    // Stops at two, so a third '=' stays in the body and fails the alphabet check: "A===" leaves
    // "A=".
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    const std::string_view body = text.substr(0, text.size() - padding);
    if (!std::all_of(body.begin(), body.end(), IsBase64Character)) {
        return std::nullopt;
    }
    // Room for whole groups: "TQ==" decodes to 3 bytes, and dropping its padding of 2 leaves "M".
    std::string bytes(text.size() / 4 * 3, '\0');
    const int written =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (written < 0) {
        return std::nullopt;
    }
    // The library counts the padding as zero bytes.
    bytes.resize(static_cast<size_t>(written) - padding);
    return bytes;
}

}  // namespace platform::text
