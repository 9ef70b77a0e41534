#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// Counts of the backend function calls the server answered, per function: calls, errors (function
// errors and service errors), latency quantiles over the latest calls, and calls per minute over the
// last hour. Safe from every worker thread; a call's record is a map look-up and a few stores under
// one lock.
class CallMetrics {
  public:
    static constexpr size_t kMinutes = 60;
    // The latencies the quantiles are taken over, per function.
    static constexpr size_t kLatencySamples = 2048;

    void Record(std::string_view function, bool failed, double milliseconds, int64_t nowMs);

    struct Figures {
        std::string function;
        int64_t calls = 0;
        int64_t errors = 0;
        double millisecondsSum = 0;
        double p50Milliseconds = 0;
        double p99Milliseconds = 0;
        // Calls in each of the last kMinutes minutes, the current (partial) minute last.
        std::vector<int64_t> perMinute;
    };
    // Every function called so far, by name.
    std::vector<Figures> Snapshot(int64_t nowMs) const;

    // The figures in the Prometheus text format, with the database's size in bytes (negative: unknown).
    static std::string Prometheus(const std::vector<Figures>& figures, int64_t databaseBytes);

  private:
    struct Function {
        int64_t calls = 0;
        int64_t errors = 0;
        double millisecondsSum = 0;
        std::array<float, kLatencySamples> latencies{};
        size_t latencyCount = 0;
        // Per slot (minute modulo kMinutes): which minute it counts, and its calls.
        std::array<int64_t, kMinutes> minuteOfSlot{};
        std::array<int64_t, kMinutes> callsInSlot{};
    };

    mutable std::mutex mutex_;
    std::map<std::string, Function, std::less<>> functions_;
};

}  // namespace server
