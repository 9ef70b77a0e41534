// The e-mail check of the forms and the backend on what a player types and on hostile text: the
// goal is an answer within 10 ms for 50,000 characters built to make a backtracking matcher slow.
#include <string>

#include <benchmark/benchmark.h>

#include "platform/text/EmailAddress.h"

namespace {

std::string Hostile(size_t length) {
    std::string text;
    while (text.size() < length) {
        text += "a.";
    }
    return text + "@";
}

void BM_EmailAddress(benchmark::State& state) {
    const std::string text = state.range(0) == 0 ? std::string("jane.doe+games@mail.example.com")
                                                 : Hostile(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::text::IsEmailAddress(text));
    }
}
// 0: a typed address; then hostile texts of these lengths (the longest past what is matched at all).
BENCHMARK(BM_EmailAddress)->Arg(0)->Arg(2000)->Arg(8000)->Arg(50000)->Unit(benchmark::kMicrosecond);

}  // namespace
