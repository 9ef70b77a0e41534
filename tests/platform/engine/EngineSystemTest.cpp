#include <gtest/gtest.h>

#include "platform/engine/World.h"

namespace platform {
namespace {

struct Counter : EngineSystem {
    int inputs = 0;
    void Input(World& /*world*/) override { ++inputs; }
};

// Adds systems from inside its own hook, as a click that opens the first screen with a layout does.
struct Spawner : EngineSystem {
    void Input(World& world) override {
        if (!spawned) {
            spawned = true;
            for (int i = 0; i < 32; ++i) {
                world.AddSystem<Counter>();
            }
        }
    }
    bool spawned = false;
};

TEST(EngineSystemTest, SystemAddedDuringAHookTakesPartFromThatPhaseOn) {
    World world;
    world.AddSystem<Spawner>();
    world.Step(1.0 / 60);
    Counter* last = world.GetSystem<Counter>();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->inputs, 1);  // later in the same walk
    world.Step(1.0 / 60);
    EXPECT_EQ(last->inputs, 2);
}

}  // namespace
}  // namespace platform
