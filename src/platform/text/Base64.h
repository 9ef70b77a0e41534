#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::text {

// Standard base64 (RFC 4648 section 4, '+' and '/', '=' padding), as protocol headers carry it.
std::string EncodeBase64(std::string_view bytes);
// The bytes, or nullopt for anything but well-formed padded base64 (no whitespace, no line breaks).
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace platform::text
