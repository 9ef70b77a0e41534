#include <benchmark/benchmark.h>

#include <vector>

#include "app/events/WalletAmountsChangedEvent.h"
#include "platform/engine/Signal.h"

namespace {

using EventCallbacks::WalletAmountsChangedEvent;

// A fresh record per happening is how publishers use the channel, so its construction is part of the
// measured cost.
void FireToTenListeners(benchmark::State& state) {
    long long received = 0;
    std::vector<platform::Connection> connections;
    connections.reserve(10);
    for (int listener = 0; listener < 10; ++listener) {
        connections.push_back(WalletAmountsChangedEvent::Connect(
            [&received](WalletAmountsChangedEvent& record) { received += record.tokens; }));
    }
    int tokens = 0;
    for (auto _ : state) {
        WalletAmountsChangedEvent(++tokens, 1.5f).FireEvent();
    }
    benchmark::DoNotOptimize(received);
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(FireToTenListeners);

// What a component pays when it is created and destroyed while ten others listen.
void RegisterAndEndAmongTenListeners(benchmark::State& state) {
    std::vector<platform::Connection> connections;
    connections.reserve(10);
    for (int listener = 0; listener < 10; ++listener) {
        connections.push_back(WalletAmountsChangedEvent::Connect([](WalletAmountsChangedEvent&) {}));
    }
    for (auto _ : state) {
        platform::Connection connection =
            WalletAmountsChangedEvent::Connect([](WalletAmountsChangedEvent&) {});
        benchmark::DoNotOptimize(connection);
    }
}
BENCHMARK(RegisterAndEndAmongTenListeners);

}  // namespace
