#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace server {

// `bytes` random bytes from the operating system's cryptographic source.
platform::Result<std::string> RandomBytes(size_t bytes);
// As many, written as URL-safe base64 without padding: a 32-byte token is 43 characters.
platform::Result<std::string> RandomUrlSafeText(size_t bytes);

// URL-safe base64 ('-' and '_' for '+' and '/') without the '=' padding.
std::string UrlSafeBase64(std::string_view bytes);
// The bytes of such a text; nothing for text that is not one.
std::optional<std::string> FromUrlSafeBase64(std::string_view text);

using Sha256Digest = std::array<uint8_t, 32>;
Sha256Digest Sha256(std::string_view text);
// The SHA-256 of the text, 64 lower-case hex digits.
std::string Sha256Hex(std::string_view text);

}  // namespace server
