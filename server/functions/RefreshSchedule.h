#pragma once

#include <cstdint>
#include <vector>

namespace server {

// Cards are dealt per refresh period: a period starts at each refresh time of the day (UTC) and lasts
// until the next one, the last of a day running into the next day's first. Times are Unix
// milliseconds.
class RefreshSchedule {
  public:
    static constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;

    // Minutes after midnight, ascending, at least one.
    explicit RefreshSchedule(std::vector<int> refreshMinutes);

    // The start of the period that holds `nowMs`.
    int64_t PeriodStart(int64_t nowMs) const;
    // The start of the period after it.
    int64_t NextPeriodStart(int64_t nowMs) const;

    // Days since 1970-01-01 (UTC): the day extra-card refreshes are counted for.
    static int64_t UtcDay(int64_t nowMs);

  private:
    std::vector<int> minutes_;
};

}  // namespace server
