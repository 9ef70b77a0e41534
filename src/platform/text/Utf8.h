#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::text {

// Reads bytes as UTF-8 text the way the game's runtime decodes them: every ill-formed sequence
// (a stray continuation byte, a cut-off sequence, an overlong form, a surrogate, a value past
// U+10FFFF) becomes one U+FFFD, and everything well-formed is kept as it is.
std::string DecodeUtf8(std::string_view bytes);

// The length of the well-formed UTF-8 sequence that `bytes` starts with, or 0 when it starts with
// none (an ill-formed sequence or no bytes).
size_t WellFormedSequenceLength(std::string_view bytes);

// Whether every byte belongs to a well-formed UTF-8 sequence.
bool IsWellFormedUtf8(std::string_view bytes);

}  // namespace platform::text
