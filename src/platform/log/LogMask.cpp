#include "platform/log/LogMask.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace platform::log {

namespace {

constexpr std::array<std::string_view, 7> kIdMembers = {"UID",  "FBid",    "DBID",  "guestID",
                                                        "IDFA", "user_id", "userId"};

bool IsIdMember(std::string_view name) {
    return std::find(kIdMembers.begin(), kIdMembers.end(), name) != kIdMembers.end();
}

// Something on both sides of an '@': what a person would read as an address.
bool HoldsEmail(std::string_view text) {
    const auto at = text.find('@');
    return at != std::string_view::npos && at > 0 && at + 1 < text.size();
}

void Mask(nlohmann::ordered_json& value) {
    if (value.is_object()) {
        for (auto member = value.begin(); member != value.end(); ++member) {
            if (member->is_string() && IsIdMember(member.key())) {
                *member = MaskId(member->get_ref<const std::string&>());
            } else {
                Mask(*member);
            }
        }
    } else if (value.is_array()) {
        for (auto& element : value) {
            Mask(element);
        }
    } else if (value.is_string() && HoldsEmail(value.get_ref<const std::string&>())) {
        value = MaskEmail(value.get_ref<const std::string&>());
    }
}

}  // namespace

std::string MaskId(std::string_view id) {
    if (id.empty()) {
        return "(none)";
    }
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

std::string MaskPayload(std::string_view json) {
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(json, nullptr, false);
    if (parsed.is_discarded()) {
        return fmt::format("({} bytes, not JSON)", json.size());
    }
    Mask(parsed);
    return parsed.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace platform::log
