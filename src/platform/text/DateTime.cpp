/*
 * Converts between calendar parts, system clock instants, text and one count of ticks on a wall
 * clock that carries no zone. The factories and Parse all end in that count, and the accessors and
 * Format split it again into a day and a time within the day. Parse walks the text once with a
 * cursor, then leaves the range checks to FromParts, so both accept the same dates. Failures of
 * Parse and FromParts come back as an Error in the Result.
 */
#include "platform/text/DateTime.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <ctime>
#include <optional>

#include <fmt/format.h>

namespace platform::text {
namespace {

using std::chrono::days;
using std::chrono::floor;
using std::chrono::local_days;

// Indexed by the weekday's C encoding, in which Sunday is 0, so the order must stay.
constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
// January is at index 0, so a month number needs 1 subtracted before it is used here.
constexpr std::array<std::string_view, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                          "May",       "June",     "July",     "August",
                                                          "September", "October",  "November", "December"};

// Rounds down rather than toward zero, so a time before 1970 lands on its own day: one tick before
// 1970-01-01 belongs to 1969-12-31.
std::chrono::year_month_day CalendarDate(DateTime::WallClockTime time) {
    return std::chrono::year_month_day(floor<days>(time));
}

// Subtracting the same rounded-down day keeps the remainder between zero and just under 24 hours,
// also before 1970.
std::chrono::hh_mm_ss<DateTime::Ticks> ClockTime(DateTime::WallClockTime time) {
    return std::chrono::hh_mm_ss<DateTime::Ticks>(time - floor<days>(time));
}

// Walks the text being parsed; every reader leaves the position unchanged when it fails.
class TextCursor {
  public:
    explicit TextCursor(std::string_view text) : text_(text) {}

    bool AtEnd() const { return position_ >= text_.size(); }

    bool SkipSpaces() {
        const size_t start = position_;
        // The cast matters: a char with a negative value, such as a byte of UTF-8 text, is
        // undefined behaviour for the cctype functions.
        while (!AtEnd() && std::isspace(static_cast<unsigned char>(text_[position_])) != 0) {
            ++position_;
        }
        return position_ > start;
    }

    bool Take(char expected) {
        if (AtEnd() || text_[position_] != expected) {
            return false;
        }
        ++position_;
        return true;
    }

    // Between `minimumDigits` and `maximumDigits` decimal digits; `count` receives how many were read.
    std::optional<int> Number(int minimumDigits, int maximumDigits, int* count = nullptr) {
        // Looks ahead with `end` and moves the position only once enough digits are found. Digits
        // beyond the maximum stay for the next reader, so "123" read with a maximum of 2 gives 12
        // and leaves "3".
        size_t end = position_;
        while (end < text_.size() && end - position_ < static_cast<size_t>(maximumDigits) &&
               std::isdigit(static_cast<unsigned char>(text_[end])) != 0) {
            ++end;
        }
        const int digits = static_cast<int>(end - position_);
        if (digits < minimumDigits) {
            return std::nullopt;
        }
        int value = 0;
        // The result needs no check: the range holds only digits, and the callers ask for at most
        // seven, so 9999999 is the largest value and fits an int.
        std::from_chars(text_.data() + position_, text_.data() + end, value);
        position_ = end;
        if (count != nullptr) {
            *count = digits;
        }
        return value;
    }

    // "AM" or "PM" in any case; true for PM.
    std::optional<bool> Designator() {
        // The position never passes the end of the text, so this unsigned subtraction cannot wrap
        // around.
        if (text_.size() - position_ < 2 ||
            std::toupper(static_cast<unsigned char>(text_[position_ + 1])) != 'M') {
            return std::nullopt;
        }
        const int first = std::toupper(static_cast<unsigned char>(text_[position_]));
        if (first != 'A' && first != 'P') {
            return std::nullopt;
        }
        position_ += 2;
        return first == 'P';
    }

  private:
    std::string_view text_;
    size_t position_ = 0;
};

Error ParseError(std::string_view text, std::string_view reason) {
    return Error{fmt::format("cannot read \"{}\" as a date and time: {}", text, reason)};
}

}  // namespace

Result<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // ok() knows the length of each month and leap years, so 2023-2-29 fails and 2024-2-29 passes.
    // The year limits are this function's own, as chrono accepts years far outside them.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || !date.ok()) {
        return Error{fmt::format("there is no date {}-{}-{}", year, month, day)};
    }
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return Error{fmt::format("there is no time of day {}:{}:{}", hour, minute, second)};
    }
    // The checked date becomes midnight of that day, and the time parts are added as plain
    // durations with no zone or daylight saving rule involved.
    return DateTime(WallClockTime(local_days(date)) + std::chrono::hours(hour) +
                    std::chrono::minutes(minute) + std::chrono::seconds(second));
}

DateTime DateTime::FromUtc(std::chrono::system_clock::time_point instant) {
    // Rounds down to a whole tick, so instants before 1970 move to the earlier tick just as later
    // ones do.
    return DateTime(WallClockTime(floor<Ticks>(instant.time_since_epoch())));
}

DateTime DateTime::FromLocal(std::chrono::system_clock::time_point instant) {
    // The whole seconds serve only to look up the zone's offset; the fraction survives because the
    // offset is added to the full instant below.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(instant);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) {
        // Without a usable local time the result is the UTC wall clock, since this function has no
        // way to report a failure.
        return FromUtc(instant);
    }
    // The zone's offset at that instant, daylight saving included.
    return FromUtc(instant) + TimeSpan::FromSeconds(local.tm_gmtoff);
}

DateTime DateTime::UtcNow() {
    return FromUtc(std::chrono::system_clock::now());
}

DateTime DateTime::LocalNow() {
    return FromLocal(std::chrono::system_clock::now());
}

DateTime DateTime::FromUnixMilliseconds(std::int64_t milliseconds) {
    return DateTime(WallClockTime(std::chrono::milliseconds(milliseconds)));
}

// Reads month/day/year, then optionally a time with optional seconds, fraction and AM or PM, as in
// "1/2/2024 3:04:05.25 PM". Spaces around the whole text are accepted. Each step returns its own
// message, so the first part that does not fit decides the error.
Result<DateTime> DateTime::Parse(std::string_view text) {
    TextCursor cursor(text);
    cursor.SkipSpaces();
    const auto month = cursor.Number(1, 2);
    if (!month || !cursor.Take('/')) {
        return ParseError(text, "expected the month and \"/\" first");
    }
    const auto day = cursor.Number(1, 2);
    if (!day || !cursor.Take('/')) {
        return ParseError(text, "expected the day and \"/\" after the month");
    }
    // Exactly four digits are taken. A fifth one stays in the text and fails below, because a time
    // of day must be separated from the date by a space.
    const auto year = cursor.Number(4, 4);
    if (!year) {
        return ParseError(text, "expected a year of four digits");
    }
    int hour = 0;
    int minute = 0;
    int second = 0;
    Ticks fraction{0};
    const bool spaceAfterDate = cursor.SkipSpaces();
    if (!cursor.AtEnd()) {
        // Without a space the hour is not even tried, so "1/2/20243:04" is refused instead of
        // being split by guesswork.
        const auto hourRead = spaceAfterDate ? cursor.Number(1, 2) : std::nullopt;
        if (!hourRead || !cursor.Take(':')) {
            return ParseError(text, "expected a time of day after the date");
        }
        const auto minuteRead = cursor.Number(1, 2);
        if (!minuteRead) {
            return ParseError(text, "expected the minutes");
        }
        hour = *hourRead;
        minute = *minuteRead;
        if (cursor.Take(':')) {
            const auto secondRead = cursor.Number(1, 2);
            if (!secondRead) {
                return ParseError(text, "expected the seconds");
            }
            second = *secondRead;
            if (cursor.Take('.')) {
                int digits = 0;
                // Seven digits is the resolution of a tick. An eighth digit is left over and ends
                // in the error about AM or PM.
                const auto fractionRead = cursor.Number(1, 7, &digits);
                if (!fractionRead) {
                    return ParseError(text, "expected a fraction of a second");
                }
                std::int64_t ticks = *fractionRead;
                // Scales the digits to ticks by filling up the missing places: ".5" reads as 5
                // with one digit, is multiplied by 10 six times and gives 5000000 ticks, half a
                // second.
                for (; digits < 7; ++digits) {
                    ticks *= 10;
                }
                fraction = Ticks(ticks);
            }
        }
        const bool spaceBeforeDesignator = cursor.SkipSpaces();
        if (!cursor.AtEnd()) {
            const auto afternoon = spaceBeforeDesignator ? cursor.Designator() : std::nullopt;
            if (!afternoon) {
                return ParseError(text, "expected AM or PM after the time");
            }
            // Must come before the conversion, which would turn 0 or 13 into a valid hour. Without
            // AM or PM the hour is checked by FromParts against 0 to 23.
            if (hour < 1 || hour > 12) {
                return ParseError(text, "the hour of a 12-hour time runs from 1 to 12");
            }
            // The remainder makes 12 the start of each half: 12 AM becomes 0, 12 PM becomes 12 and
            // 3 PM becomes 15.
            hour = hour % 12 + (*afternoon ? 12 : 0);
            cursor.SkipSpaces();
        }
    }
    // Only text behind AM or PM can still be left here; anything else left over has already
    // returned an error.
    if (!cursor.AtEnd()) {
        return ParseError(text, "unexpected text after the time");
    }
    auto parsed = FromParts(*year, *month, *day, hour, minute, second);
    if (!parsed) {
        // Wraps the range error again so that the message also quotes the whole input, not just
        // the parts that were out of range.
        return ParseError(text, parsed.error().message);
    }
    // The fraction is added last because FromParts takes whole seconds only.
    return *parsed + TimeSpan(fraction);
}

int DateTime::Year() const {
    return static_cast<int>(CalendarDate(time_).year());
}
int DateTime::Month() const {
    return static_cast<int>(static_cast<unsigned>(CalendarDate(time_).month()));
}
int DateTime::Day() const {
    return static_cast<int>(static_cast<unsigned>(CalendarDate(time_).day()));
}
int DateTime::Hour() const {
    return static_cast<int>(ClockTime(time_).hours().count());
}
int DateTime::Minute() const {
    return static_cast<int>(ClockTime(time_).minutes().count());
}
int DateTime::Second() const {
    return static_cast<int>(ClockTime(time_).seconds().count());
}
// Cuts off the ticks below a millisecond rather than rounding, so .9999999 of a second gives 999
// and never 1000.
int DateTime::Millisecond() const {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(ClockTime(time_).subseconds()).count());
}
std::chrono::weekday DateTime::DayOfWeek() const {
    return std::chrono::weekday(floor<days>(time_));
}
DateTime DateTime::Date() const {
    return DateTime(floor<days>(time_));
}
TimeSpan DateTime::TimeOfDay() const {
    return TimeSpan(time_ - floor<days>(time_));
}

// Drops the fraction of a second; for years 1 to 9999 Parse reads the result back to the same
// second.
std::string DateTime::ToString() const {
    return Format("M/d/yyyy h:mm:ss tt");
}

// Splits the pattern into runs of one repeated letter; the letter picks the part and the run's
// length picks its width or form. Quoted text and escaped characters are copied without being
// interpreted.
std::string DateTime::Format(std::string_view pattern) const {
    const auto date = CalendarDate(time_);
    const auto clock = ClockTime(time_);
    const int year = static_cast<int>(date.year());
    const auto month = static_cast<unsigned>(date.month());
    const auto day = static_cast<unsigned>(date.day());
    const auto hour = clock.hours().count();
    const auto minute = clock.minutes().count();
    const auto second = clock.seconds().count();
    const auto ticks = clock.subseconds().count();

    std::string text;
    size_t index = 0;
    while (index < pattern.size()) {
        const char letter = pattern[index];
        size_t repeat = 1;
        while (index + repeat < pattern.size() && pattern[index + repeat] == letter) {
            ++repeat;
        }
        const int width = static_cast<int>(repeat);
        switch (letter) {
            case 'd':
                if (repeat <= 2) {
                    // The run length is the minimum width, filled with zeros: day 5 gives "5" for
                    // "d" and "05" for "dd".
                    text += fmt::format("{:0{}}", day, width);
                } else {
                    // Three letters give the first three characters of the name, four or more the
                    // full name.
                    const auto name = kDayNames[DayOfWeek().c_encoding()];
                    text += repeat == 3 ? name.substr(0, 3) : name;
                }
                break;
            case 'M':
                if (repeat <= 2) {
                    text += fmt::format("{:0{}}", month, width);
                } else {
                    const auto name = kMonthNames[month - 1];
                    text += repeat == 3 ? name.substr(0, 3) : name;
                }
                break;
            case 'y':
                if (repeat <= 2) {
                    // The century is dropped before padding, so 2005 gives "5" for "y" and "05"
                    // for "yy".
                    text += fmt::format("{:0{}}", year % 100, width);
                } else {
                    // The width only pads and never cuts: 2024 stays "2024" for "yyy" and becomes
                    // "02024" for "yyyyy".
                    text += fmt::format("{:0{}}", year, width);
                }
                break;
            case 'h':
                // Midnight and noon both show as 12, and 13 shows as 1. Runs longer than two
                // letters count as two, here and for the other clock parts.
                text += fmt::format("{:0{}}", hour % 12 == 0 ? 12 : hour % 12, std::min(width, 2));
                break;
            case 'H':
                text += fmt::format("{:0{}}", hour, std::min(width, 2));
                break;
            case 'm':
                text += fmt::format("{:0{}}", minute, std::min(width, 2));
                break;
            case 's':
                text += fmt::format("{:0{}}", second, std::min(width, 2));
                break;
            case 'f': {
                const int digits = std::min(width, 7);
                std::int64_t divisor = 1;
                // Drops the places not asked for: "fff" gives a divisor of 10000, so 1234567 ticks
                // show as "123", cut off and not rounded.
                for (int place = digits; place < 7; ++place) {
                    divisor *= 10;
                }
                // The leading zeros carry meaning in a fraction: 50000 ticks under "fff" divide to
                // 5 and must read "005".
                text += fmt::format("{:0{}}", ticks / divisor, digits);
                break;
            }
            case 't':
                text += repeat == 1 ? (hour < 12 ? "A" : "P") : (hour < 12 ? "AM" : "PM");
                break;
            case '\'':
            case '"': {
                // Each quote opens its own literal, so the repeat count does not apply.
                const size_t end = pattern.find(letter, index + 1);
                // An unclosed quote runs to the end of the pattern. A quote as the very last
                // character adds nothing, since substr accepts a start equal to the size.
                const size_t stop = end == std::string_view::npos ? pattern.size() : end;
                text.append(pattern.substr(index + 1, stop - index - 1));
                // Steps past the closing quote itself, so `continue` has to skip the advance by
                // run length at the bottom of the loop.
                index = end == std::string_view::npos ? pattern.size() : end + 1;
                continue;
            }
            case '\\':
                if (index + 1 < pattern.size()) {
                    text.push_back(pattern[index + 1]);
                }
                // Two backslashes in a row therefore give one. After a lone backslash at the end
                // the index passes the size, which ends the loop.
                index += 2;
                continue;
            default:
                // Separators such as "/", ":" and spaces come through here unchanged, as do
                // letters without a meaning of their own.
                text.append(repeat, letter);
                break;
        }
        index += repeat;
    }
    return text;
}

}  // namespace platform::text
