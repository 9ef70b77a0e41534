#pragma once

#include <string_view>

namespace platform::text {

// Whether the text is an e-mail address as the game's forms and its backend accept one: a local part
// that is a quoted string, or letters, digits and the usual symbols without two dots in a row, starting
// and ending with a letter or digit; the at sign; then an address literal of four numbers in square
// brackets, or dot-separated labels whose last is 2 to 24 letters or digits. Case does not matter.
// Matched under limits, so a hostile text answers at once (as no address).
bool IsEmailAddress(std::string_view text);

}  // namespace platform::text
