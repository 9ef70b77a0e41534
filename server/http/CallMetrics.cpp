#include "server/http/CallMetrics.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace server {
namespace {

constexpr int64_t kMinuteMs = 60000;

double Quantile(std::vector<float> samples, double q) {
    if (samples.empty()) {
        return 0;
    }
    const auto rank = static_cast<size_t>(std::ceil(q * static_cast<double>(samples.size()))) - 1;
    const auto at = samples.begin() + static_cast<std::ptrdiff_t>(std::min(rank, samples.size() - 1));
    std::nth_element(samples.begin(), at, samples.end());
    return *at;
}

std::string Label(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '\\' || c == '"') {
            escaped += '\\';
            escaped += c;
        } else if (c == '\n') {
            escaped += "\\n";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

}  // namespace

void CallMetrics::Record(std::string_view function, bool failed, double milliseconds, int64_t nowMs) {
    const int64_t minute = nowMs / kMinuteMs;
    const std::lock_guard lock(mutex_);
    auto found = functions_.find(function);
    if (found == functions_.end()) {
        found = functions_.emplace(std::string(function), Function{}).first;
    }
    Function& figures = found->second;
    ++figures.calls;
    figures.errors += failed ? 1 : 0;
    figures.millisecondsSum += milliseconds;
    figures.latencies[figures.latencyCount % kLatencySamples] = static_cast<float>(milliseconds);
    ++figures.latencyCount;
    const auto slot = static_cast<size_t>(minute % static_cast<int64_t>(kMinutes));
    if (figures.minuteOfSlot[slot] != minute) {
        figures.minuteOfSlot[slot] = minute;
        figures.callsInSlot[slot] = 0;
    }
    ++figures.callsInSlot[slot];
}

std::vector<CallMetrics::Figures> CallMetrics::Snapshot(int64_t nowMs) const {
    const int64_t minute = nowMs / kMinuteMs;
    std::vector<Figures> snapshot;
    const std::lock_guard lock(mutex_);
    for (const auto& [name, function] : functions_) {
        Figures figures{name, function.calls, function.errors, function.millisecondsSum, 0, 0, {}};
        const size_t kept = std::min(function.latencyCount, kLatencySamples);
        const std::vector<float> samples(function.latencies.begin(),
                                         function.latencies.begin() + static_cast<std::ptrdiff_t>(kept));
        figures.p50Milliseconds = Quantile(samples, 0.5);
        figures.p99Milliseconds = Quantile(samples, 0.99);
        for (int64_t back = static_cast<int64_t>(kMinutes) - 1; back >= 0; --back) {
            const int64_t wanted = minute - back;
            const auto slot =
                static_cast<size_t>(((wanted % static_cast<int64_t>(kMinutes)) + kMinutes) % kMinutes);
            figures.perMinute.push_back(function.minuteOfSlot[slot] == wanted ? function.callsInSlot[slot]
                                                                              : 0);
        }
        snapshot.push_back(std::move(figures));
    }
    return snapshot;
}

std::string CallMetrics::Prometheus(const std::vector<Figures>& figures, int64_t databaseBytes) {
    std::string text;
    text +=
        "# HELP tarrowin_calls_total Backend function calls answered.\n# TYPE tarrowin_calls_total counter\n";
    for (const auto& f : figures) {
        text += fmt::format("tarrowin_calls_total{{function=\"{}\"}} {}\n", Label(f.function), f.calls);
    }
    text +=
        "# HELP tarrowin_call_errors_total Backend function calls answered with a function or service "
        "error.\n"
        "# TYPE tarrowin_call_errors_total counter\n";
    for (const auto& f : figures) {
        text +=
            fmt::format("tarrowin_call_errors_total{{function=\"{}\"}} {}\n", Label(f.function), f.errors);
    }
    text +=
        "# HELP tarrowin_calls_last_minute Backend function calls in the last whole minute.\n"
        "# TYPE tarrowin_calls_last_minute gauge\n";
    for (const auto& f : figures) {
        const int64_t last = f.perMinute.size() >= 2 ? f.perMinute[f.perMinute.size() - 2] : 0;
        text += fmt::format("tarrowin_calls_last_minute{{function=\"{}\"}} {}\n", Label(f.function), last);
    }
    text +=
        "# HELP tarrowin_call_latency_milliseconds Time to answer a backend function call, over the latest "
        "calls.\n# TYPE tarrowin_call_latency_milliseconds summary\n";
    for (const auto& f : figures) {
        const std::string name = Label(f.function);
        text += fmt::format("tarrowin_call_latency_milliseconds{{function=\"{}\",quantile=\"0.5\"}} {:.3f}\n",
                            name, f.p50Milliseconds);
        text +=
            fmt::format("tarrowin_call_latency_milliseconds{{function=\"{}\",quantile=\"0.99\"}} {:.3f}\n",
                        name, f.p99Milliseconds);
        text += fmt::format("tarrowin_call_latency_milliseconds_sum{{function=\"{}\"}} {:.3f}\n", name,
                            f.millisecondsSum);
        text +=
            fmt::format("tarrowin_call_latency_milliseconds_count{{function=\"{}\"}} {}\n", name, f.calls);
    }
    if (databaseBytes >= 0) {
        text += fmt::format(
            "# HELP tarrowin_database_size_bytes Size of the database.\n# TYPE tarrowin_database_size_bytes "
            "gauge\ntarrowin_database_size_bytes {}\n",
            databaseBytes);
    }
    return text;
}

}  // namespace server
