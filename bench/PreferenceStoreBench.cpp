#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>

#include "platform/storage/SqlitePreferenceStore.h"

namespace {

// A store in a fresh folder under the temporary folder, removed afterwards. The temporary folder may
// be a memory file system on some machines; point TMPDIR at a disk to measure the disk.
class TemporaryStore {
  public:
    TemporaryStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarrowin-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            folder_ = pattern;
        }
    }
    ~TemporaryStore() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TemporaryStore(const TemporaryStore&) = delete;
    TemporaryStore& operator=(const TemporaryStore&) = delete;

    bool Ok() const { return !folder_.empty(); }
    std::filesystem::path File() const { return folder_ / "preferences.sqlite3"; }

  private:
    std::filesystem::path folder_;
};

// One committed write, as the game makes it on every changed counter or flag.
void BM_SqliteSetInt(benchmark::State& state) {
    TemporaryStore temporary;
    if (!temporary.Ok()) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    platform::SqlitePreferenceStore store(temporary.File());
    // A store with a realistic number of keys, so the table is not trivially small.
    for (int index = 0; index < 64; ++index) {
        store.SetInt("key " + std::to_string(index), index);
    }
    int32_t value = 0;
    for (auto _ : state) {
        store.SetInt("DayStreak", ++value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteSetInt);

// A write of the analytics batch, the largest value the game keeps.
void BM_SqliteSetLongString(benchmark::State& state) {
    TemporaryStore temporary;
    if (!temporary.Ok()) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    platform::SqlitePreferenceStore store(temporary.File());
    std::string batch(static_cast<size_t>(state.range(0)), 'e');
    for (auto _ : state) {
        batch[0] = static_cast<char>('a' + (batch[0] - 'a' + 1) % 26);
        store.SetString("BatchedEvents", batch);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SqliteSetLongString)->Arg(1 << 10)->Arg(64 << 10);

// Reads are served from memory; this is what a component pays for reading a key every frame.
void BM_SqliteCachedGetInt(benchmark::State& state) {
    TemporaryStore temporary;
    if (!temporary.Ok()) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    platform::SqlitePreferenceStore store(temporary.File());
    for (int index = 0; index < 64; ++index) {
        store.SetInt("key " + std::to_string(index), index);
    }
    store.SetInt("DayStreak", 7);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetInt("DayStreak"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteCachedGetInt);

}  // namespace
