/*
 * Shortens player ids and e-mail addresses so that log lines can carry them. A payload is parsed,
 * its tree is rewritten in place by a recursive walk, and the result is written out again as
 * compact text. The walk picks the mask by member name for ids and by content for other strings.
 * The functions share no mutable state, so calls need no order.
 */
#include "platform/log/LogMask.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace platform::log {

namespace {

// A referral code is a player's user id, so the two ends of a redemption are ids too. A push token
// lets whoever holds it send the device messages.
constexpr std::array<std::string_view, 10> kIdMembers = {
    "UID", "FBid", "DBID", "guestID", "IDFA", "user_id", "userId", "RefererUID", "RefereeUID", "pushToken"};

bool IsIdMember(std::string_view name) {
    return std::find(kIdMembers.begin(), kIdMembers.end(), name) != kIdMembers.end();
}

// The full stop is left out because it also occurs inside addresses; MaskEmails trims it from the
// end of a word instead.
bool EndsWord(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '"' || c == '\'' || c == '<' || c == '>' ||
           c == '(' || c == ')' || c == ',' || c == ';';
}

void Mask(nlohmann::ordered_json& value) {
    if (value.is_object()) {
        for (auto member = value.begin(); member != value.end(); ++member) {
            // The name is tested first, so an id string is masked whole, even one that contains an
            // '@'.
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
    } else if (value.is_string() && value.get_ref<const std::string&>().find('@') != std::string::npos) {
        value = MaskEmails(value.get_ref<const std::string&>());
    }
}

}  // namespace

std::string MaskId(std::string_view id) {
    if (id.empty()) {
        return "(none)";
    }
    // Two characters from each end would give away most of a short id, so up to six bytes only the
    // length is shown: "abc" becomes "…(3)", while "abcdefg" becomes "ab…fg(7)". Sizes count
    // bytes.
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

std::string MaskEmails(std::string_view text) {
    std::string masked;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size() && !EndsWord(text[end])) {
            ++end;
        }
        std::string_view word = text.substr(start, end - start);
        // A full stop after an address ends the sentence, not the address.
        while (!word.empty() && word.back() == '.') {
            word.remove_suffix(1);
        }
        // Tested on the trimmed word: "a@." shrinks to "a@", has nothing after the '@', and is
        // copied unchanged.
        const auto at = word.find('@');
        if (at != std::string_view::npos && at > 0 && at + 1 < word.size()) {
            masked += MaskEmail(word);
            masked += text.substr(start + word.size(), end - start - word.size());
        } else {
            masked += text.substr(start, end - start);
        }
        if (end < text.size()) {
            masked += text[end];
        }
        start = end + 1;
    }
    return masked;
}

std::string MaskPayload(std::string_view json) {
    // With exceptions off, malformed or empty text yields a discarded value instead of throwing.
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(json, nullptr, false);
    if (parsed.is_discarded()) {
        return fmt::format("({} bytes, not JSON)", json.size());
    }
    Mask(parsed);
    // MaskId cuts by bytes and can split a UTF-8 character; the replace handler writes U+FFFD
    // there, where the default one would throw.
    return parsed.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace platform::log
