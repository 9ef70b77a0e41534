#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/World.h"

namespace platform {
namespace {

struct Recorder : EngineSystem {
    Recorder(std::vector<std::string>& sink, std::string label) : log(sink), name(std::move(label)) {}
    void Input(World& /*world*/) override { log.push_back(name + ".Input"); }
    void Render(World& /*world*/) override { log.push_back(name + ".Render"); }
    std::vector<std::string>& log;
    std::string name;
};

// Adds a second system from inside its own hook, the way a lazily created facility would.
struct Spawner : Recorder {
    using Recorder::Recorder;
    void Input(World& world) override {
        Recorder::Input(world);
        if (!spawned) {
            spawned = true;
            for (int i = 0; i < 64; ++i) {  // enough to make the vector reallocate under the loop
                world.AddSystem<Recorder>(log, "late" + std::to_string(i));
            }
        }
    }
    bool spawned = false;
};

TEST(EngineSystemTest, SystemAddedDuringAPassJoinsFromTheNextPass) {
    std::vector<std::string> log;
    World world;
    world.AddSystem<Spawner>(log, "spawner");
    world.Step(1.0 / 60.0);
    ASSERT_GE(log.size(), 2U);
    EXPECT_EQ(log[0], "spawner.Input");
    // The systems added during Input are already there for the Render pass of the same frame.
    EXPECT_EQ(log[1], "spawner.Render");
    EXPECT_EQ(log[2], "late0.Render");
    log.clear();
    world.Step(1.0 / 60.0);
    EXPECT_EQ(log[0], "spawner.Input");
    EXPECT_EQ(log[1], "late0.Input");
}

}  // namespace
}  // namespace platform
