#pragma once

#include <string>
#include <string_view>

namespace server {

// Log lines carry no identifier or address in the clear: enough is kept to tell two players apart
// in one log ("ab…yz" and its length), not enough to reach the person.
std::string MaskId(std::string_view id);
// "jane.doe@example.com" becomes "j…@e…" (never the full local part or domain).
std::string MaskEmail(std::string_view email);

}  // namespace server
