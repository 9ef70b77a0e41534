#include "platform/text/EmailAddress.h"

#include "platform/log/Log.h"
#include "platform/text/Regex.h"

namespace platform::text {
namespace {

// The address pattern the forms have always used. Its conditions on a character, written (?(") and
// (?(\[) elsewhere, are lookahead conditions here: the same test in this library's syntax.
constexpr std::string_view kPattern =
    R"re(^(?(?=")(".+?(?<!\\)"@)|(([0-9a-z]((\.(?!\.))|[-!#\$%&'\*\+/=\?\^`\{\}\|~\w])*)(?<=[0-9a-z])@))(?(?=\[)(\[(\d{1,3}\.){3}\d{1,3}\])|(([0-9a-z][-\w]*[0-9a-z]*\.)+[a-z0-9][\-a-z0-9]{0,22}[a-z0-9]))$)re";

const Regex* Pattern() {
    static const auto compiled = [] {
        auto regex = Regex::Compile(kPattern, {.caseless = true, .unicode = true});
        if (!regex) {
            platform::log::Error("e-mail address pattern does not compile: {}", regex.error().message);
        }
        return regex;
    }();
    return compiled ? &*compiled : nullptr;
}

}  // namespace

bool IsEmailAddress(std::string_view text) {
    const Regex* pattern = Pattern();
    return pattern != nullptr && pattern->IsMatch(text);
}

}  // namespace platform::text
