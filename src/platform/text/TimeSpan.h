#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <string>
#include <type_traits>

namespace platform::text {

// A signed length of time in steps of 100 nanoseconds, the resolution the game's dates carry (a 64-bit
// count of them covers every date from year 1 to 9999, which nanoseconds would not).
class TimeSpan {
  public:
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(Ticks ticks) : ticks_(ticks) {}
    // Any chrono duration that converts to ticks without loss (seconds, milliseconds, ...).
    template <typename Rep, typename Period>
    requires std::is_convertible_v<std::chrono::duration<Rep, Period>, Ticks>
    constexpr TimeSpan(std::chrono::duration<Rep, Period> duration)  // NOLINT(google-explicit-constructor)
        : ticks_(duration) {}

    static constexpr TimeSpan FromDays(std::int64_t days) { return TimeSpan(std::chrono::days(days)); }
    static constexpr TimeSpan FromHours(std::int64_t hours) { return TimeSpan(std::chrono::hours(hours)); }
    static constexpr TimeSpan FromMinutes(std::int64_t minutes) {
        return TimeSpan(std::chrono::minutes(minutes));
    }
    static constexpr TimeSpan FromSeconds(std::int64_t seconds) {
        return TimeSpan(std::chrono::seconds(seconds));
    }
    static constexpr TimeSpan FromMilliseconds(std::int64_t milliseconds) {
        return TimeSpan(std::chrono::milliseconds(milliseconds));
    }

    constexpr Ticks Duration() const { return ticks_; }
    constexpr std::int64_t TickCount() const { return ticks_.count(); }

    // Components, each truncated toward zero and carrying the span's sign: -65 s has minutes -1 and seconds
    // -5. Hours run 0 to 23 beside the whole days.
    constexpr std::int64_t Days() const { return Whole<std::chrono::days>(); }
    constexpr int Hours() const { return static_cast<int>(Whole<std::chrono::hours>() % 24); }
    constexpr int Minutes() const { return static_cast<int>(Whole<std::chrono::minutes>() % 60); }
    constexpr int Seconds() const { return static_cast<int>(Whole<std::chrono::seconds>() % 60); }
    constexpr int Milliseconds() const { return static_cast<int>(Whole<std::chrono::milliseconds>() % 1000); }

    // The whole span in one unit, with its fraction.
    constexpr double TotalDays() const { return Total<std::chrono::days>(); }
    constexpr double TotalHours() const { return Total<std::chrono::hours>(); }
    constexpr double TotalMinutes() const { return Total<std::chrono::minutes>(); }
    constexpr double TotalSeconds() const { return Total<std::chrono::seconds>(); }
    constexpr double TotalMilliseconds() const { return Total<std::chrono::milliseconds>(); }

    // "hh:mm:ss" from the hours, minutes and seconds components, each at least two digits wide: 3 h 7 min 9 s
    // -> "03:07:09", 25 h -> "01:00:00", -65 s -> "00:-01:-05".
    std::string FormatHoursMinutesSeconds() const;

    // "[-][d.]hh:mm:ss[.fffffff]", the span's usual text in logs: -65 s -> "-00:01:05".
    std::string ToString() const;

    constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
    constexpr TimeSpan& operator+=(TimeSpan other) {
        ticks_ += other.ticks_;
        return *this;
    }
    constexpr TimeSpan& operator-=(TimeSpan other) {
        ticks_ -= other.ticks_;
        return *this;
    }
    friend constexpr TimeSpan operator+(TimeSpan left, TimeSpan right) { return left += right; }
    friend constexpr TimeSpan operator-(TimeSpan left, TimeSpan right) { return left -= right; }
    friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;

  private:
    template <typename Unit>
    constexpr std::int64_t Whole() const {
        return std::chrono::duration_cast<Unit>(ticks_).count();  // truncates toward zero
    }
    template <typename Unit>
    constexpr double Total() const {
        return std::chrono::duration<double, typename Unit::period>(ticks_).count();
    }

    Ticks ticks_{0};
};

}  // namespace platform::text
