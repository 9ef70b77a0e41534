/*
 * Turns command-line texts such as "Save=3" into per-function fault rules and looks up the rule
 * for a call. The Add functions check the whole text before they touch the map, so a refused text
 * leaves no empty rule behind that would hide the "*" rule from its function.
 */
#include "faultproxy/FaultRule.h"

#include <charconv>
#include <cmath>
#include <utility>

#include <fmt/format.h>

namespace faultproxy {
namespace {

// "NAME=VALUE" split at the last '=' (function names have none, but a value never has one either).
platform::Result<std::pair<std::string, std::string_view>> Split(std::string_view text) {
    // The name is copied, but the value stays a view into `text`, which must outlive it.
    const size_t equals = text.rfind('=');
    if (equals == std::string_view::npos || equals == 0 || equals + 1 == text.size()) {
        return platform::Error{
            fmt::format("'{}' is not NAME=VALUE (a function name or *, '=', then the value)", text)};
    }
    return std::pair{std::string(text.substr(0, equals)), text.substr(equals + 1)};
}

}  // namespace

FaultRule FaultRules::For(const std::string& function) const {
    if (auto own = rules_.find(function); own != rules_.end()) {
        return own->second;
    }
    if (auto every = rules_.find(std::string(kEveryFunction)); every != rules_.end()) {
        return every->second;
    }
    return {};
}

platform::Status FaultRules::AddDelay(FaultRules& rules, std::string_view text) {
    auto parts = Split(text);
    if (!parts) {
        return parts.error();
    }
    const std::string_view value = parts->second;
    double seconds = -1;
    auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    // The end check refuses trailing text such as "1.5s". NaN parses as a number and passes both
    // range comparisons, so only isfinite stops it.
    if (failure != std::errc{} || end != value.data() + value.size() || !std::isfinite(seconds) ||
        seconds < 0 || seconds > 600) {
        return platform::Error{
            fmt::format("the delay in '{}' is not a number of seconds from 0 to 600", text)};
    }
    // Rounds to the nearest millisecond: 0.25 gives 250, and 0.0004 gives 0, which is no delay.
    rules.Of(parts->first).delay = std::chrono::milliseconds(std::llround(seconds * 1000));
    return {};
}

platform::Status FaultRules::AddLoss(FaultRules& rules, std::string_view text) {
    return AddEvery(rules, text, &FaultRule::loseEvery);
}

platform::Status FaultRules::AddFailure(FaultRules& rules, std::string_view text) {
    return AddEvery(rules, text, &FaultRule::failEvery);
}

platform::Status FaultRules::AddEvery(FaultRules& rules, std::string_view text, int FaultRule::*every) {
    auto parts = Split(text);
    if (!parts) {
        return parts.error();
    }
    const std::string_view value = parts->second;
    int count = 0;
    auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), count);
    // "2.5" stops at the dot and is refused, as is a number too large for int.
    if (failure != std::errc{} || end != value.data() + value.size() || count < 1) {
        return platform::Error{fmt::format("the N in '{}' is not a whole number of 1 or more", text)};
    }
    // Sets just the chosen field, so a delay already stored for this name stays; a repeated name
    // overwrites its earlier count.
    rules.Of(parts->first).*every = count;
    return {};
}

}  // namespace faultproxy
