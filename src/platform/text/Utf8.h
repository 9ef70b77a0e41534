#pragma once

#include <string>
#include <string_view>

namespace platform::text {

// Reads bytes as UTF-8 text the way the game's runtime decodes them: every ill-formed sequence
// (a stray continuation byte, a cut-off sequence, an overlong form, a surrogate, a value past
// U+10FFFF) becomes one U+FFFD, and everything well-formed is kept as it is.
std::string DecodeUtf8(std::string_view bytes);

}  // namespace platform::text
