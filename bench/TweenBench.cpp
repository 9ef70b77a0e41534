/*
 * Times the tween system alone under a fixed load. The setup gives 1,000 objects one endless tween
 * apiece, split evenly over four kinds, and the timed loop then advances the system directly, so
 * the rest of a world step stays out of the figure. The plain-value tweens write into a local
 * vector, which has to outlast the loop.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/engine/World.h"
#include "platform/tween/TweenSystem.h"

namespace {

using platform::tween::Ease;
using platform::tween::LoopType;
using platform::tween::Tween;
using platform::tween::TweenSystem;

// One frame of 1,000 running tweens: positions, scales and a plain value, mixed eases, endless
// ping-pong so the count stays constant while the benchmark runs.
void BM_ThousandTweensPerFrame(benchmark::State& state) {
    platform::World world;
    TweenSystem& tweens = TweenSystem::Of(world);
    platform::GameObject& canvas = world.CreateObject("Canvas");
    // Sized once and not grown afterwards: the tween callbacks keep pointers to its elements,
    // which a reallocation would leave dangling.
    std::vector<float> values(250);
    for (int i = 0; i < 1000; ++i) {
        platform::GameObject& object = world.CreateObject("Object" + std::to_string(i), &canvas);
        // Cycles through the enum values from 0 to InOutBounce; an ease added after InOutBounce
        // would not be covered until this bound moves.
        auto ease = static_cast<Ease>(i % (static_cast<int>(Ease::InOutBounce) + 1));
        // Seven lengths from 0.5 to 1.1, so the tweens don't all reach their ends in the same
        // frame.
        float duration = 0.5f + static_cast<float>(i % 7) * 0.1f;
        switch (i % 4) {
            case 0:
                tweens.LocalPosition(object.transform(), {0, 0, 0}, {100, 50, 0}, duration)
                    .SetEase(ease)
                    .SetLoops(Tween::kInfiniteLoops, LoopType::PingPong);
                break;
            case 1:
                tweens.LocalScale(object.transform(), {1, 1, 1}, {2, 2, 1}, duration)
                    .SetEase(ease)
                    .SetLoops(Tween::kInfiniteLoops, LoopType::PingPong);
                break;
            case 2:
                tweens.AnchoredPosition(*object.rectTransform(), {0, 0}, {0, 300}, duration)
                    .SetEase(ease)
                    .SetLoops(Tween::kInfiniteLoops, LoopType::Restart);
                break;
            default: {
                // This case gets i = 3, 7, ..., 999, and i / 4 maps those to slots 0, 1, ..., 249,
                // one slot per tween.
                float* slot = &values[static_cast<size_t>(i / 4)];
                tweens
                    .Value(
                        object, [slot](float value) { *slot = value; }, 0.f, 1.f, duration)
                    .SetEase(ease)
                    .SetLoops(Tween::kInfiniteLoops, LoopType::PingPong);
                break;
            }
        }
    }
    world.Step(1.0 / 60);
    for (auto _ : state) {
        tweens.Advance(1.0 / 60, 1.0 / 60);
    }
    benchmark::DoNotOptimize(values.data());
    // One item is one tween advanced by one frame, so the reported rate is tweens per second.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ThousandTweensPerFrame);

}  // namespace
