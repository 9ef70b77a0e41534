#include <gtest/gtest.h>

#include <chrono>

#include "platform/text/TimeSpan.h"

namespace platform::text {
namespace {

using namespace std::chrono_literals;

// Countdowns show the components, not the totals, each padded to two digits but never cut.
TEST(TimeSpan, HoursMinutesSecondsText) {
    const struct {
        TimeSpan span;
        const char* expected;
    } cases[] = {
        {3h + 7min + 9s, "03:07:09"}, {25h, "01:00:00"},  // the day is not part of the hours
        {-65s, "00:-01:-05"},         {0s, "00:00:00"},  {9999ms, "00:00:09"},  // truncated, not rounded
        {-1ms, "00:00:00"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(testCase.span.FormatHoursMinutesSeconds(), testCase.expected) << testCase.span.ToString();
    }
}

TEST(TimeSpan, ComponentsTruncateTowardZeroAndKeepTheSign) {
    const TimeSpan span = -(TimeSpan::FromDays(1) + 2h + 3min + 4s + 500ms);
    EXPECT_EQ(span.Days(), -1);
    EXPECT_EQ(span.Hours(), -2);
    EXPECT_EQ(span.Minutes(), -3);
    EXPECT_EQ(span.Seconds(), -4);
    EXPECT_EQ(span.Milliseconds(), -500);
    EXPECT_DOUBLE_EQ(span.TotalSeconds(), -93784.5);
    EXPECT_DOUBLE_EQ(span.TotalHours(), -93784.5 / 3600);
    EXPECT_DOUBLE_EQ(TimeSpan(90s).TotalMinutes(), 1.5);
}

TEST(TimeSpan, LogText) {
    EXPECT_EQ(TimeSpan(-65s).ToString(), "-00:01:05");
    EXPECT_EQ((TimeSpan::FromDays(1) + 2h + 3min + 4s + 500ms).ToString(), "1.02:03:04.5000000");
    EXPECT_EQ(TimeSpan().ToString(), "00:00:00");
}

}  // namespace
}  // namespace platform::text
