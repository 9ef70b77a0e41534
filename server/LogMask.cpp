/*
 * Shortens ids and e-mail addresses for log lines and messages, keeping a few characters of each.
 */
#include "server/LogMask.h"

#include <fmt/format.h>

namespace server {

std::string MaskId(std::string_view id) {
    if (id.empty()) {
        return "(none)";
    }
    // Two characters from each end would give away most of a short id; "abcdefg" becomes
    // "ab…fg(7)".
    if (id.size() <= 6) {
        return fmt::format("…({})", id.size());
    }
    return fmt::format("{}…{}({})", id.substr(0, 2), id.substr(id.size() - 2), id.size());
}

std::string MaskEmail(std::string_view email) {
    const auto at = email.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 >= email.size()) {
        return "…";
    }
    return fmt::format("{}…@{}…", email.substr(0, 1), email.substr(at + 1, 1));
}

}  // namespace server
