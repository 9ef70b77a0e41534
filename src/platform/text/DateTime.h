#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/text/TimeSpan.h"

namespace platform::text {

// A calendar date and time of day as a clock on the wall shows it, without a time zone: a UTC reading and
// a local reading are both just wall-clock values, and comparing or subtracting them does not convert one
// into the other (the game relies on a parsed UTC text comparing correctly with the current UTC time).
// The resolution is 100 nanoseconds; the default value is the minimum date-time, 1/1/0001 12:00:00 AM.
// Arithmetic that leaves the years 1 to 9999 is not checked.
class DateTime {
  public:
    using Ticks = TimeSpan::Ticks;
    using WallClockTime = std::chrono::local_time<Ticks>;

    constexpr DateTime() = default;
    constexpr explicit DateTime(WallClockTime time) : time_(time) {}

    // Fails when a part is out of range (month 13, 30 February, hour 24, ...).
    static Result<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                      int second = 0);
    static constexpr DateTime Minimum() { return DateTime(); }
    static constexpr DateTime Maximum() {
        return DateTime(WallClockTime(std::chrono::local_days(std::chrono::year(10000) / 1 / 1)) - Ticks(1));
    }

    // The wall-clock reading of an instant in UTC, or in the device's time zone.
    static DateTime FromUtc(std::chrono::system_clock::time_point instant);
    static DateTime FromLocal(std::chrono::system_clock::time_point instant);
    static DateTime UtcNow();
    static DateTime LocalNow();
    // 1970-01-01 00:00:00 plus the milliseconds, as the backend sends its time.
    static DateTime FromUnixMilliseconds(std::int64_t milliseconds);

    // Reads the text `ToString()` writes ("3/5/2024 2:07:09 PM"), also without seconds, in 24-hour form
    // ("3/5/2024 14:07:09") or a date alone ("3/5/2024", midnight). Fractions of a second may follow the
    // seconds. Anything else fails with a message naming the text.
    static Result<DateTime> Parse(std::string_view text);

    constexpr WallClockTime Time() const { return time_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    std::chrono::weekday DayOfWeek() const;
    // The same day at midnight.
    DateTime Date() const;
    TimeSpan TimeOfDay() const;

    // "M/d/yyyy h:mm:ss tt": "3/5/2024 2:07:09 PM"; fractions of a second are not written.
    std::string ToString() const;

    // A custom pattern in US English: d dd ddd dddd (day, weekday name), M MM MMM MMMM (month, its name),
    // y yy yyyy (year; more y pad the full year), h hh (12-hour), H HH, m mm, s ss, f to fffffff (fraction
    // of a second), t tt (A/P, AM/PM), ":" and "/"; text in quotes or after a backslash is copied, as is
    // every other character. "dd-MM-yyyy_HH:mm:ss" gives "05-03-2024_14:07:09".
    std::string Format(std::string_view pattern) const;

    friend constexpr DateTime operator+(DateTime time, TimeSpan span) {
        return DateTime(time.time_ + span.Duration());
    }
    friend constexpr DateTime operator-(DateTime time, TimeSpan span) {
        return DateTime(time.time_ - span.Duration());
    }
    friend constexpr TimeSpan operator-(DateTime later, DateTime earlier) {
        return TimeSpan(later.time_ - earlier.time_);
    }
    constexpr DateTime& operator+=(TimeSpan span) { return *this = *this + span; }
    constexpr DateTime& operator-=(TimeSpan span) { return *this = *this - span; }
    friend constexpr auto operator<=>(DateTime, DateTime) = default;

  private:
    WallClockTime time_{std::chrono::local_days(std::chrono::year(1) / 1 / 1)};
};

}  // namespace platform::text
