/*
 * Finds refresh periods from a list of minutes after UTC midnight. Both searches scan minutes_ in
 * order and fall back to the neighbouring day, so the list must be ascending and not empty.
 */
#include "server/functions/RefreshSchedule.h"

#include <cassert>
#include <utility>

namespace server {
namespace {

constexpr int64_t kMinuteMs = 60 * 1000;

// Rounds down, where C++ division rounds towards zero: 1 ms before 1970 is day -1, not day 0. The
// divisor must be positive.
int64_t FloorDiv(int64_t value, int64_t divisor) {
    const int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

RefreshSchedule::RefreshSchedule(std::vector<int> refreshMinutes) : minutes_(std::move(refreshMinutes)) {
    assert(!minutes_.empty());
}

int64_t RefreshSchedule::UtcDay(int64_t nowMs) {
    return FloorDiv(nowMs, kDayMs);
}

// The latest refresh not after nowMs wins. With refreshes at minutes 480 and 1200, 07:00 belongs
// to yesterday's 20:00, and 08:00 sharp starts a new period.
int64_t RefreshSchedule::PeriodStart(int64_t nowMs) const {
    const int64_t midnight = UtcDay(nowMs) * kDayMs;
    // Before the day's first refresh the previous day's last period is still running.
    int64_t start = midnight - kDayMs + minutes_.back() * kMinuteMs;
    for (const int minute : minutes_) {
        const int64_t candidate = midnight + minute * kMinuteMs;
        if (candidate <= nowMs) {
            start = candidate;
        }
    }
    return start;
}

int64_t RefreshSchedule::NextPeriodStart(int64_t nowMs) const {
    const int64_t midnight = UtcDay(nowMs) * kDayMs;
    for (const int minute : minutes_) {
        const int64_t candidate = midnight + minute * kMinuteMs;
        if (candidate > nowMs) {
            return candidate;
        }
    }
    return midnight + kDayMs + minutes_.front() * kMinuteMs;
}

}  // namespace server
