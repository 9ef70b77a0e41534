// How long the backend a game runs inside its own process takes to open: on a fresh data folder
// (the database made with its schema) and on one an earlier run left (the schema checked).
#include <filesystem>
#include <random>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "server/EmbeddedBackend.h"

namespace {

void BM_EmbeddedBackendOpen(benchmark::State& state) {
    const bool fresh = state.range(0) == 0;
    const auto root = std::filesystem::temp_directory_path() /
                      fmt::format("tarrowin-embedded-bench-{:08x}", std::random_device{}());
    int run = 0;
    for (auto _ : state) {
        const auto folder = fresh ? root / std::to_string(run++) : root / "kept";
        auto backend = server::EmbeddedBackend::Start(folder, 7);
        if (!backend) {
            state.SkipWithError(backend.error().message.c_str());
            break;
        }
        if (auto opened = (*backend)->WaitUntilOpen(); !opened) {
            state.SkipWithError(opened.error().message.c_str());
            break;
        }
        state.PauseTiming();
        (*backend)->Stop();
        backend->reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(root);
}
// 0: a fresh data folder; 1: the same folder again.
BENCHMARK(BM_EmbeddedBackendOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
