/*
 * Builds two text forms of a span: one formats the signed components as they are, the other takes
 * the sign off first and prints the magnitude.
 */
#include "platform/text/TimeSpan.h"

#include <fmt/format.h>

#include "platform/text/NumberFormat.h"

namespace platform::text {

std::string TimeSpan::FormatHoursMinutesSeconds() const {
    return FormatCustom(Hours(), "00") + ":" + FormatCustom(Minutes(), "00") + ":" +
           FormatCustom(Seconds(), "00");
}

std::string TimeSpan::ToString() const {
    const bool negative = ticks_.count() < 0;
    const TimeSpan magnitude = negative ? -*this : *this;
    std::string text = negative ? "-" : "";
    if (magnitude.Days() != 0) {
        text += fmt::format("{}.", magnitude.Days());
    }
    text += fmt::format("{:02}:{:02}:{:02}", magnitude.Hours(), magnitude.Minutes(), magnitude.Seconds());
    // Ticks beyond the last whole second: 1.5 s is 15,000,000 ticks and leaves 5,000,000; zero
    // padding makes 1 tick ".0000001".
    const auto fraction = magnitude.ticks_.count() % Ticks::period::den;
    if (fraction != 0) {
        text += fmt::format(".{:07}", fraction);
    }
    return text;
}

}  // namespace platform::text
