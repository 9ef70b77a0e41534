/*
 * Tests a clock that asks a server for the time once and then carries that answer forward with
 * real time. The rig's HTTP client holds a prepared answer, the request goes out when the
 * component is created, and the answer is taken in a later frame, which sets IsDone, time and
 * timeWhenResponse together. GetCurrentTime then adds the real time passed since the response.
 * When no usable answer comes, the device's local clock is used instead, and IsDone is still set.
 */
#include "backend/CurrentTime.h"

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "backend/StatusRig.h"
#include "platform/net/HttpResponse.h"

namespace backend {
namespace {

using backend_test::StatusRig;
using platform::net::HttpResponse;
using platform::text::DateTime;
using platform::text::TimeSpan;

constexpr const char* kTimeUrl = "http://backend.test/live/time";

CurrentTime& CreateClock(StatusRig& rig) {
    return rig.Create<CurrentTime>("Clock", [&](CurrentTime& clock) {
        clock._timeURL = kTimeUrl;
        clock.http = &rig.http;
    });
}

DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return DateTime::FromParts(year, month, day, hour, minute, second).value();
}

TEST(CurrentTimeTest, CarriesTheServersTimeForwardWithRealTimeIncludingTimeInTheBackground) {
    StatusRig rig;
    rig.http.Answer(kTimeUrl, HttpResponse::WithStatus(200, R"({"time":86400000})"));
    rig.world.RunFrames(60, 0.25);  // the clock is created 15 s after the app started

    CurrentTime& clock = CreateClock(rig);
    EXPECT_EQ(CurrentTime::Instance.get(), &clock);
    EXPECT_EQ(rig.http.CountRequestsTo(kTimeUrl), 1u);
    EXPECT_FALSE(CurrentTime::IsDone);
    rig.world.RunFrames(1, 0.25);

    ASSERT_TRUE(CurrentTime::IsDone);
    EXPECT_EQ(clock.time, At(1970, 1, 2));
    // Measured from the start of the app, not from the clock's creation: 15 s of earlier frames
    // plus the one frame in which the answer arrives.
    EXPECT_DOUBLE_EQ(clock.timeWhenResponse, 15.25);
    EXPECT_TRUE(rig.log.Contains(R"(time gettext {"time":86400000})"));
    EXPECT_TRUE(rig.log.Contains("time gettext 86400000"));

    // 90 s of real time: 30 s of frames at half speed (game time would count only 15) and 60 s away.
    rig.world.time().SetTimeScale(0.5);
    // The 119 frames and the single Step make 120 × 0.25 = 30 s, and Resume adds the 60 s away.
    // The sum is the 1 minute 30 seconds expected on top of 2 January.
    rig.world.RunFrames(119, 0.25);
    rig.world.RequestPause();
    rig.world.Step(0.25);
    rig.world.Resume(60);
    EXPECT_EQ(clock.GetCurrentTime(), At(1970, 1, 2, 0, 1, 30));
}

TEST(CurrentTimeTest, AnswersAndFailures) {
    struct Case {
        const char* name;
        HttpResponse answer;
        // Empty: the device's local clock is taken.
        std::optional<DateTime> expected;
    };
    // An absent time field is not a failure: it reads as 0 ms and gives the epoch. A field of the
    // wrong type is a failure and falls back to the local clock.
    const Case cases[] = {
        {"one day", HttpResponse::WithStatus(200, R"({"time":86400000})"), At(1970, 1, 2)},
        {"a moment with milliseconds", HttpResponse::WithStatus(200, R"({"time":1700000000123})"),
         At(2023, 11, 14, 22, 13, 20) + TimeSpan::FromMilliseconds(123)},
        {"no time field reads as the epoch", HttpResponse::WithStatus(200, "{}"), At(1970, 1, 1)},
        {"error status", HttpResponse::WithStatus(502), std::nullopt},
        {"no network", HttpResponse::TransportFailure("could not resolve host backend.test"), std::nullopt},
        {"time of the wrong type", HttpResponse::WithStatus(200, R"({"time":"soon"})"), std::nullopt},
        {"not JSON", HttpResponse::WithStatus(200, "<html>maintenance</html>"), std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        StatusRig rig;
        rig.http.Answer(kTimeUrl, test.answer);
        CurrentTime& clock = CreateClock(rig);
        // The fallback reads the real device clock, which the test can't fix to a value, so the
        // two readings around the frames bracket it.
        const DateTime before = DateTime::LocalNow();
        rig.world.RunFrames(2, 0.25);
        const DateTime after = DateTime::LocalNow();

        EXPECT_TRUE(CurrentTime::IsDone);
        EXPECT_DOUBLE_EQ(clock.timeWhenResponse, 0.25);
        if (test.expected) {
            EXPECT_EQ(clock.time, *test.expected);
            EXPECT_FALSE(rig.log.Contains("time gettext error "));
        } else {
            EXPECT_GE(clock.time, before);
            EXPECT_LE(clock.time, after);
            EXPECT_TRUE(rig.log.Contains(platform::log::Level::Error, "time gettext error "));
        }
    }
}

TEST(CurrentTimeTest, AskingAgainReplacesTheTakenTime) {
    StatusRig rig;
    rig.http.Answer(kTimeUrl, HttpResponse::WithStatus(200, R"({"time":86400000})"));
    CurrentTime& clock = CreateClock(rig);
    // Eight frames bring the world to 2.0 s, so the answer to the second request arrives at 2.25
    // s.
    rig.world.RunFrames(8, 0.25);

    rig.http.Answer(kTimeUrl, HttpResponse::WithStatus(200, R"({"time":172800000})"));
    clock.getTimeFromServer();
    rig.world.RunFrames(1, 0.25);
    EXPECT_EQ(rig.http.CountRequestsTo(kTimeUrl), 2u);
    EXPECT_EQ(clock.time, At(1970, 1, 3));
    EXPECT_DOUBLE_EQ(clock.timeWhenResponse, 2.25);
    // No frame has run since the second response, so nothing is added to the new base time. An
    // offset still counted from the first response would show up here.
    EXPECT_EQ(clock.GetCurrentTime(), At(1970, 1, 3));
}

}  // namespace
}  // namespace backend
