/*
 * Times platform::text on numbers, a countdown span and a date that is written and parsed back.
 * Starting values are set up before each loop; where the value changes between passes, that small
 * addition is part of the measured time. Results go through DoNotOptimize so that the compiler
 * can't drop calls whose text is not read.
 */
#include <benchmark/benchmark.h>

#include "platform/text/DateTime.h"
#include "platform/text/NumberFormat.h"

namespace {

using platform::text::DateTime;

// Counters rewrite their text every time a value changes, several per frame during a win.
void FormatN0Float(benchmark::State& state) {
    float value = 1234567.5f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::text::FormatN0(value));
        value += 1.0f;
    }
}
BENCHMARK(FormatN0Float);

void FormatF2Float(benchmark::State& state) {
    // The nearest float is about 1234.56494, just under the midpoint of 1234.56 and 1234.57.
    float value = 1234.565f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::text::FormatF2(value));
        value += 0.01f;
    }
}
BENCHMARK(FormatF2Float);

void FormatGeneralDouble(benchmark::State& state) {
    // The product is 2.3000000000000003, one step above the double nearest 2.3, so the run starts
    // on a value with rounding noise.
    double value = 2300 * 0.001;
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::text::FormatGeneral(value));
        value += 0.001;
    }
}
BENCHMARK(FormatGeneralDouble);

void FormatCustomGrouped(benchmark::State& state) {
    int value = 1234567;
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::text::FormatCustom(value, "##,##0"));
        ++value;
    }
}
BENCHMARK(FormatCustomGrouped);

// The countdowns format a span every frame while shown.
void FormatCountdown(benchmark::State& state) {
    const DateTime end = DateTime::FromUnixMilliseconds(1709647629000);
    // The span starts at 5 hours and loses a second a pass: it is zero after 18,000 passes and
    // negative from then on.
    DateTime now = end - platform::text::TimeSpan::FromHours(5);
    for (auto _ : state) {
        benchmark::DoNotOptimize((end - now).FormatHoursMinutesSeconds());
        now += platform::text::TimeSpan::FromSeconds(1);
    }
}
BENCHMARK(FormatCountdown);

void DateTimeTextRoundTrip(benchmark::State& state) {
    const DateTime time = DateTime::FromUnixMilliseconds(1709647629000);
    for (auto _ : state) {
        auto parsed = DateTime::Parse(time.ToString());
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(DateTimeTextRoundTrip);

}  // namespace
