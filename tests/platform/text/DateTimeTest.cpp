/*
 * Pins down how DateTime is written, parsed, built from parts, calculated with and read from the
 * clock. Expected values come from At(), which goes through FromParts, so a fault there shows up
 * in many of the other tests too. Most tests are tables whose loops print the failing row. The
 * tests that depend on the local zone use the DateTimeZone fixture, which changes the TZ variable
 * of the whole process and restores it afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/text/DateTime.h"

namespace platform::text {
namespace {

using namespace std::chrono_literals;

// Impossible parts record a test failure and give a default DateTime, so the calling test runs on
// instead of reading a missing value. The error message is evaluated only when the expectation
// fails, which is why error() is not called on a good result.
DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    auto result = DateTime::FromParts(year, month, day, hour, minute, second);
    EXPECT_TRUE(result.ok()) << result.error().message;
    return result.value_or(DateTime());
}

TEST(DateTime, Texts) {
    // Single letters and repeated ones differ: for 14:07:09, H:m:s gives 14:7:9 while HH:mm:ss
    // pads each part. Each run of f reads from the start of the fraction, so 123456us gives 123
    // for fff and again 123456 for ffffff. Quotes and backslashes keep letters literal, as in 'dd'
    // and \y.
    const struct {
        DateTime time;
        const char* pattern;  // null for the default text
        const char* expected;
    } cases[] = {
        {At(2024, 3, 5, 14, 7, 9), nullptr, "3/5/2024 2:07:09 PM"},
        {At(2024, 3, 5), nullptr, "3/5/2024 12:00:00 AM"},
        {At(2024, 12, 31, 12, 0, 0), nullptr, "12/31/2024 12:00:00 PM"},
        {At(2024, 3, 5, 9, 5, 1) + 999ms, nullptr, "3/5/2024 9:05:01 AM"},  // fractions are not written
        {DateTime::Minimum(), nullptr, "1/1/0001 12:00:00 AM"},
        {DateTime(), nullptr, "1/1/0001 12:00:00 AM"},
        {DateTime::Maximum(), nullptr, "12/31/9999 11:59:59 PM"},
        // Screenshot names.
        {At(2024, 3, 5, 14, 7, 9), "dd-MM-yyyy_HH:mm:ss", "05-03-2024_14:07:09"},
        {At(2024, 3, 5, 0, 7, 9), "dd-MM-yyyy_HH:mm:ss", "05-03-2024_00:07:09"},
        {At(2024, 3, 5, 14, 7, 9) + 123456us, "yy y H:m:s.fff ffffff t", "24 24 14:7:9.123 123456 P"},
        {At(2024, 3, 5), "ddd dddd MMM MMMM", "Tue Tuesday Mar March"},
        {At(2024, 3, 5), "'dd' \\y \"at\" d", "dd y at 5"},
    };
    for (const auto& testCase : cases) {
        const std::string text =
            testCase.pattern == nullptr ? testCase.time.ToString() : testCase.time.Format(testCase.pattern);
        EXPECT_EQ(text, testCase.expected) << (testCase.pattern == nullptr ? "default" : testCase.pattern);
    }
}

TEST(DateTime, DefaultTextRoundTripsToTheSecond) {
    const DateTime times[] = {
        DateTime::Minimum(),        At(2024, 3, 5, 14, 7, 9) + 750ms, At(2024, 2, 29, 0, 0, 0),
        At(2024, 2, 29, 12, 30, 0), At(2023, 12, 31, 23, 59, 59),     DateTime::Maximum(),
    };
    for (const DateTime& time : times) {
        const auto parsed = DateTime::Parse(time.ToString());
        ASSERT_TRUE(parsed.ok()) << parsed.error().message;
        // The default text drops fractions, so the expected time is floored to match: 14:07:09.750
        // comes back as 14:07:09.
        EXPECT_EQ(*parsed, DateTime(std::chrono::floor<std::chrono::seconds>(time.Time())))
            << time.ToString();
    }
}

TEST(DateTime, ParseAcceptsTheDefaultTextAndItsShorterForms) {
    // Extra spaces, leading zeros, lower-case pm and missing seconds are accepted. On the 12-hour
    // clock 12 AM is hour 0, while 12:59 PM stays at hour 12.
    const struct {
        const char* text;
        DateTime expected;
    } cases[] = {
        {"3/5/2024", At(2024, 3, 5)},
        {"3/5/2024 14:07:09", At(2024, 3, 5, 14, 7, 9)},
        {"  03/05/2024   2:07 pm ", At(2024, 3, 5, 14, 7, 0)},
        {"3/5/2024 12:00:00 AM", At(2024, 3, 5, 0, 0, 0)},
        {"3/5/2024 12:59:00 PM", At(2024, 3, 5, 12, 59, 0)},
        {"3/5/2024 2:07:09.5 PM", At(2024, 3, 5, 14, 7, 9) + 500ms},
    };
    for (const auto& testCase : cases) {
        const auto parsed = DateTime::Parse(testCase.text);
        ASSERT_TRUE(parsed.ok()) << parsed.error().message;
        EXPECT_EQ(*parsed, testCase.expected) << testCase.text;
    }
}

TEST(DateTime, ParseRejectsOtherTextsWithAMessage) {
    // Several rows are a small step from a valid text: 2023 has no 29 February, 13 and 0 are not
    // hours of the 12-hour clock, a fifth year digit is not ignored, and an hour needs its
    // minutes.
    const char* const texts[] = {
        "",
        "2024-03-05",
        "3/5/24",
        "13/1/2024",
        "2/29/2023",
        "3/5/2024 24:00:00",
        "3/5/2024 13:00 PM",
        "3/5/2024 0:30 AM",
        "3/5/2024 2:07 XM",
        "3/5/2024 2:60",
        "3/5/20241",
        "3/5/2024 2:07:09 PM later",
        "3/5/2024 2",
    };
    for (const char* text : texts) {
        const auto parsed = DateTime::Parse(text);
        ASSERT_FALSE(parsed.ok()) << text << " read as " << parsed->ToString();
        // The message must quote the whole input, so even the empty text has to appear, as a pair
        // of quotes.
        EXPECT_NE(parsed.error().message.find(std::string("\"") + text + "\""), std::string::npos)
            << parsed.error().message;
    }
}

// Years run from 1 to 9999, and values out of range are refused, not carried over: minute 60 does
// not become the next hour.
TEST(DateTime, FromPartsRejectsImpossibleValues) {
    EXPECT_FALSE(DateTime::FromParts(2023, 2, 29).ok());
    EXPECT_FALSE(DateTime::FromParts(0, 1, 1).ok());
    EXPECT_FALSE(DateTime::FromParts(10000, 1, 1).ok());
    EXPECT_FALSE(DateTime::FromParts(2024, 1, 1, 0, 60, 0).ok());
    EXPECT_FALSE(DateTime::FromParts(2024, 1, 1, -1, 0, 0).ok());
}

TEST(DateTime, ArithmeticIsOnTheWallClock) {
    const DateTime lateEvening = At(2024, 2, 28, 23, 30, 0);
    // 2024 is a leap year, so 22 hours after 23:30 on 28 February is still 29 February.
    EXPECT_EQ(lateEvening + TimeSpan::FromHours(22), At(2024, 2, 29, 21, 30, 0));
    EXPECT_EQ(lateEvening.Date() + TimeSpan::FromDays(2), At(2024, 3, 1));
    EXPECT_EQ(At(2024, 1, 1) - TimeSpan::FromDays(1), At(2023, 12, 31));

    // The earlier time comes first, so the span is negative: 65 seconds split into -1 minute and
    // -5 seconds, each part written with its own sign.
    const TimeSpan span = At(2024, 3, 5, 14, 7, 9) - At(2024, 3, 5, 14, 8, 14);
    EXPECT_EQ(span, TimeSpan(-65s));
    EXPECT_EQ(span.FormatHoursMinutesSeconds(), "00:-01:-05");
    EXPECT_DOUBLE_EQ((At(2024, 3, 6) - At(2024, 3, 5, 12, 0, 0)).TotalSeconds(), 43200.0);
    EXPECT_LT(DateTime::Minimum(), lateEvening);

    const DateTime withFraction = At(2024, 3, 5, 14, 7, 9) + 250ms;
    EXPECT_EQ(withFraction.Year(), 2024);
    EXPECT_EQ(withFraction.Month(), 3);
    EXPECT_EQ(withFraction.Day(), 5);
    EXPECT_EQ(withFraction.Hour(), 14);
    EXPECT_EQ(withFraction.Minute(), 7);
    EXPECT_EQ(withFraction.Second(), 9);
    EXPECT_EQ(withFraction.Millisecond(), 250);
    EXPECT_EQ(withFraction.DayOfWeek(), std::chrono::Tuesday);
    EXPECT_EQ(withFraction.TimeOfDay(), TimeSpan(14h + 7min + 9s + 250ms));
}

TEST(DateTime, UnixMillisecondsCountFromTheEpoch) {
    EXPECT_EQ(DateTime::FromUnixMilliseconds(0), At(1970, 1, 1));
    EXPECT_EQ(DateTime::FromUnixMilliseconds(1709647629123), At(2024, 3, 5, 14, 7, 9) + 123ms);
    // Negative counts go back before 1970: -1000 is one second before midnight.
    EXPECT_EQ(DateTime::FromUnixMilliseconds(-1000), At(1969, 12, 31, 23, 59, 59));
}

// Sets the process time zone for one test and puts the previous one back.
class DateTimeZone : public ::testing::Test {
  protected:
    // The C library may keep the zone it read earlier, so tzset() has to follow each change of TZ.
    void UseZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    void TearDown() override {
        if (previous_) {
            setenv("TZ", previous_->c_str(), 1);
        } else {
            // An unset TZ means the system's zone, which an empty value would not, so the variable
            // is removed instead of set to "".
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    // Filled while the fixture is constructed, before a test body can call UseZone, so it holds
    // the original zone. The text is copied because a later setenv may invalidate the pointer from
    // getenv.
    std::optional<std::string> previous_ = [] {
        const char* zone = std::getenv("TZ");
        return zone != nullptr ? std::optional<std::string>(zone) : std::nullopt;
    }();
};

TEST_F(DateTimeZone, LocalReadingFollowsTheZoneAndItsDaylightSaving) {
    // Eastern time written as a rule, so that no zone database is needed.
    UseZone("EST5EDT,M3.2.0,M11.1.0");
    using std::chrono::sys_days;
    // The rule puts January at UTC-5 and July at UTC-4, so noon UTC reads as 07:00 in winter and
    // 08:00 in summer. FromUtc ignores the zone and keeps 12:00.
    const auto winter = sys_days(std::chrono::year(2024) / 1 / 15) + 12h + 250ms;
    const auto summer = sys_days(std::chrono::year(2024) / 7 / 15) + 12h;
    EXPECT_EQ(DateTime::FromLocal(winter), At(2024, 1, 15, 7, 0, 0) + 250ms);
    EXPECT_EQ(DateTime::FromLocal(summer), At(2024, 7, 15, 8, 0, 0));
    EXPECT_EQ(DateTime::FromUtc(summer), At(2024, 7, 15, 12, 0, 0));
}

TEST_F(DateTimeZone, LocalNowAndUtcNowDifferByTheOffset) {
    // POSIX offsets count westwards, so the minus sign puts this zone ahead of UTC.
    UseZone("ZONE-3");  // three hours east of UTC all year
    // UTC has to be read first: the delay then adds to the difference. In the other order the
    // result could fall just short of three hours.
    const DateTime utc = DateTime::UtcNow();
    const DateTime local = DateTime::LocalNow();
    // The two readings are taken one after the other; allow for a slow machine between them.
    const TimeSpan difference = local - utc;
    EXPECT_GE(difference, TimeSpan(3h));
    EXPECT_LT(difference, TimeSpan(3h + 1min));
}

}  // namespace
}  // namespace platform::text
