// "korvane-GetLeaderboard" over many signed-in players: the best hundred and the asker's own rank,
// read through the ranking's index. Goal: within 20 ms with 100,000 players.
#include <filesystem>
#include <random>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "server/Backend.h"
#include "server/ServerOptions.h"
#include "server/storage/Query.h"

namespace {

// Fills a new database with `players` rows outside the timed loop, then times in-process calls,
// each for one asker, with no HTTP in the figure.
void BM_Leaderboard(benchmark::State& state) {
    const auto players = state.range(0);
    const auto folder = std::filesystem::temp_directory_path() /
                        fmt::format("tarrowin-leaderboard-bench-{:08x}", std::random_device{}());
    auto options = server::ServerOptions::InFolder(folder).BackendOptions();
    options.durability = server::Durability::ProcessCrash;
    auto backend = server::Backend::Open(options);
    if (!backend) {
        state.SkipWithError(backend.error().message.c_str());
        return;
    }
    // The fixed seed gives the same amounts on each run, so that results can be compared.
    std::mt19937 random(7);
    // One transaction for all rows, so that 100,000 inserts share a single commit.
    const auto filled = (*backend)->Transact([&](server::Sql& sql) {
        for (int64_t i = 0; i < players; ++i) {
            server::Write(
                sql,
                "INSERT INTO players (user_id, dbid, is_guest, leaderboard_name, tokens_won, tokens_won_at, "
                "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0)",
                fmt::format("player-{}", i), fmt::format("dbid-{}", i), i % 10 == 0,
                fmt::format("Player {}", i), static_cast<int64_t>(random() % 50000),
                static_cast<int64_t>(random() % 1000000));
        }
    });
    if (!filled) {
        state.SkipWithError(filled.error().message.c_str());
        return;
    }
    int64_t asker = 1;
    for (auto _ : state) {
        // A different signed-in player each time, so that ranks all over the board are counted.
        asker = (asker + 7919) % players;
        // Ids divisible by ten were stored as guests. With 100,000 players the first step goes
        // from 1 to 7920, a guest, so 7921 asks. Both player counts are multiples of ten, so the
        // added one stays below `players`.
        if (asker % 10 == 0) {
            ++asker;
        }
        auto answer =
            (*backend)->Invoke("korvane-GetLeaderboard", {{"FBid", fmt::format("player-{}", asker)}});
        if (answer.status != server::Backend::Invocation::Status::Answered) {
            state.SkipWithError(answer.message.c_str());
            break;
        }
        benchmark::DoNotOptimize(answer.body);
    }
    // Closes the backend before its folder is deleted.
    backend->reset();
    std::filesystem::remove_all(folder);
}
// A fixed count keeps the library from rerunning the function, and so the filling, to find one.
BENCHMARK(BM_Leaderboard)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
