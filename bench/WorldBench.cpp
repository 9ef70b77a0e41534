/*
 * Times two engine basics: a whole world step over a mostly idle scene, and raising an event with
 * ten listeners. Objects and connections are made before the loops, so creating them is not
 * measured.
 */
#include <benchmark/benchmark.h>

#include "platform/engine/Signal.h"
#include "platform/engine/World.h"

namespace {

class Idle : public platform::Behaviour<Idle> {
  protected:
    // Gives the update a body the compiler must keep, so the figure includes the dispatch to the
    // component.
    void Update() override { benchmark::DoNotOptimize(this); }
};

// One frame of an idle scene: 500 screen objects, 200 of them with a component.
void BM_IdleFrame(benchmark::State& state) {
    platform::World world;
    platform::GameObject& canvas = world.CreateObject("Canvas");
    for (int i = 0; i < 500; ++i) {
        platform::GameObject& object = world.CreateObject("Object" + std::to_string(i), &canvas);
        // Remainders 0 and 1 out of five pass, which gives 200 of the 500 objects.
        if (i % 5 < 2) {
            object.AddComponent<Idle>();
        }
    }
    world.Step(1.0 / 60);
    for (auto _ : state) {
        world.Step(1.0 / 60);
    }
}
BENCHMARK(BM_IdleFrame);

void BM_StaticEventToTenListeners(benchmark::State& state) {
    platform::StaticEvent<int> event;
    int sum = 0;
    std::vector<platform::Connection> connections;
    for (int i = 0; i < 10; ++i) {
        // The connections are kept in the vector for the whole run; each Raise(1) then adds 10 to
        // sum.
        connections.push_back(event.Connect([&sum](int value) { sum += value; }));
    }
    for (auto _ : state) {
        event.Raise(1);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_StaticEventToTenListeners);

}  // namespace
