/*
 * Converts between wall-clock readings and ISO 8601 texts ending in Z without shifting time zones,
 * so Write must be given a UTC reading. Read checks the separators, then the numbers and an
 * optional fraction, and leaves calendar ranges to DateTime::FromParts. Write drops fractions of a
 * second, so a round trip cuts to the whole second.
 */
#include "platform/text/IsoDateTime.h"

#include <charconv>

#include <fmt/format.h>

namespace platform::text {

namespace {

bool Number(std::string_view text, size_t at, size_t digits, int& value) {
    if (at + digits > text.size()) {
        return false;
    }
    const char* first = text.data() + at;
    auto [end, error] = std::from_chars(first, first + digits, value);
    // from_chars stops quietly at the first non-digit, so "1x" would pass as 1 without the check
    // on end.
    return error == std::errc() && end == first + digits;
}

}  // namespace

std::string IsoDateTime::Write(const DateTime& utc) {
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", utc.Year(), utc.Month(), utc.Day(), utc.Hour(),
                       utc.Minute(), utc.Second());
}

Result<DateTime> IsoDateTime::Read(std::string_view text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The size test comes first because it keeps the fixed indices below in bounds.
    const bool shaped = text.size() >= 20 && text[4] == '-' && text[7] == '-' && text[10] == 'T' &&
                        text[13] == ':' && text[16] == ':' && text.back() == 'Z';
    if (!shaped || !Number(text, 0, 4, year) || !Number(text, 5, 2, month) || !Number(text, 8, 2, day) ||
        !Number(text, 11, 2, hour) || !Number(text, 14, 2, minute) || !Number(text, 17, 2, second)) {
        return Error{fmt::format("\"{}\" is not an ISO 8601 UTC date and time", text)};
    }
    TimeSpan fraction;
    if (text.size() > 20) {
        std::string_view digits = text.substr(20, text.size() - 21);
        if (text[19] != '.' || digits.empty() || digits.size() > 7 ||
            digits.find_first_not_of("0123456789") != std::string_view::npos) {
            return Error{fmt::format("\"{}\" is not an ISO 8601 UTC date and time", text)};
        }
        int ticks = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), ticks);
        // Scales the digits to 100 ns ticks: ".25" reads as 25 and five paddings make 2,500,000
        // ticks, a quarter second. Seven digits at most fit an int.
        for (size_t pad = digits.size(); pad < 7; ++pad) {
            ticks *= 10;
        }
        fraction = TimeSpan(TimeSpan::Ticks(ticks));
    } else if (text.size() != 20) {
        return Error{fmt::format("\"{}\" is not an ISO 8601 UTC date and time", text)};
    }
    Result<DateTime> parsed = DateTime::FromParts(year, month, day, hour, minute, second);
    if (!parsed) {
        return Error{
            fmt::format("\"{}\" is not an ISO 8601 UTC date and time: {}", text, parsed.error().message)};
    }
    return parsed.value() + fraction;
}

}  // namespace platform::text
