/*
 * Records calls at chosen times and compares the figures read back: totals, error counts, latency
 * quantiles and calls per minute over a sliding window. A snapshot takes its own "now", so one set
 * of records can be viewed from several moments. The second test feeds a snapshot to the
 * Prometheus writer and looks for exact lines.
 */
#include "server/http/CallMetrics.h"

#include <gtest/gtest.h>

namespace server {
namespace {

constexpr int64_t kMinuteMs = 60000;
constexpr int64_t kStart = 1000 * kMinuteMs;

TEST(CallMetricsTest, CountsQuantilesAndTheLastHourByMinute) {
    CallMetrics metrics;
    // Latencies of 1 to 100 ms, every tenth call an error, which makes 10 errors.
    for (int ms = 1; ms <= 100; ++ms) {
        metrics.Record("Korvane-ClaimRewards", ms % 10 == 0, ms, kStart);
    }
    metrics.Record("Korvane-ClaimRewards", false, 5, kStart + 2 * kMinuteMs);
    // An hour later the first minute is out of the window.
    metrics.Record("Framework-Messages", false, 1, kStart + 60 * kMinuteMs);

    const auto figures = metrics.Snapshot(kStart + 60 * kMinuteMs);
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_EQ(figures[0].function, "Framework-Messages");
    const auto& claims = figures[1];
    EXPECT_EQ(claims.calls, 101);
    EXPECT_EQ(claims.errors, 10);
    // The extra 5 ms call makes 101 values. In sorted order the 51st is 50 and the 100th is 99,
    // which gives both quantiles.
    EXPECT_EQ(claims.p50Milliseconds, 50);
    EXPECT_EQ(claims.p99Milliseconds, 99);
    ASSERT_EQ(claims.perMinute.size(), CallMetrics::kMinutes);
    int64_t inWindow = 0;
    for (const auto calls : claims.perMinute) {
        inWindow += calls;
    }
    // The totals above keep all 101 calls, but the window has lost the 100 of the first minute,
    // exactly 60 minutes back.
    EXPECT_EQ(inWindow, 1);
    // The last slot is minute 60. Minute 2 lies 58 slots before it, at kMinutes - 1 - 58.
    EXPECT_EQ(claims.perMinute[CallMetrics::kMinutes - 59], 1);
    EXPECT_EQ(metrics.Snapshot(kStart + 2 * kMinuteMs)[1].perMinute.back(), 1);
    // Seen from minute 2, the first minute is two slots before the last and its 100 calls are
    // still there.
    EXPECT_EQ(metrics.Snapshot(kStart + 2 * kMinuteMs)[1].perMinute[CallMetrics::kMinutes - 3], 100);
}

TEST(CallMetricsTest, WritesThePrometheusTextFormat) {
    CallMetrics metrics;
    metrics.Record("Korvane_InitCheck", true, 2.5, kStart);
    const std::string text = CallMetrics::Prometheus(metrics.Snapshot(kStart), 4096);
    for (const char* line : {
             "# TYPE tarrowin_calls_total counter\ntarrowin_calls_total{function=\"Korvane_InitCheck\"} 1\n",
             "tarrowin_call_errors_total{function=\"Korvane_InitCheck\"} 1\n",
             "# TYPE tarrowin_call_latency_milliseconds summary\n",
             "tarrowin_call_latency_milliseconds{function=\"Korvane_InitCheck\",quantile=\"0.99\"} 2.500\n",
             "tarrowin_call_latency_milliseconds_count{function=\"Korvane_InitCheck\"} 1\n",
             "tarrowin_database_size_bytes 4096\n",
         }) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
    }
    // A size of -1 leaves the database figure out altogether instead of printing a negative one.
    EXPECT_EQ(CallMetrics::Prometheus({}, -1).find("database"), std::string::npos);
}

}  // namespace
}  // namespace server
