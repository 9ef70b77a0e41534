/*
 * Runs a world for a set number of frames and checks how its clock turns frame time into fixed
 * steps and scaled time. The parameterized test attaches a component that counts its FixedUpdate
 * calls, then compares the count with an expected range and with the clock's own counter. The
 * other test steps a world by hand and reads the clock between changes of scale.
 */
#include <gtest/gtest.h>

#include "platform/engine/World.h"

namespace platform {
namespace {

class StepCounter : public Behaviour<StepCounter> {
  public:
    int steps = 0;
    std::vector<float> deltas;

  protected:
    void FixedUpdate() override {
        ++steps;
        deltas.push_back(world().time().deltaTime());
    }
};

struct CatchUpCase {
    const char* name;
    double frameDelta;
    int frames;
    double timeScale;
    // A range, because a step may fall right at the end of the run: ten frames of 0.1 s make 1 s,
    // or 50 steps of 0.02 s, and 49 is accepted too.
    int minSteps;
    int maxSteps;
};

class FixedStepTest : public ::testing::TestWithParam<CatchUpCase> {};

TEST_P(FixedStepTest, CatchesUpWithGameTime) {
    const CatchUpCase& c = GetParam();
    World world;
    world.time().SetTimeScale(c.timeScale);
    auto& counter = world.CreateObject("Physics").AddComponent<StepCounter>();
    world.RunFrames(c.frames, c.frameDelta);
    EXPECT_GE(counter.steps, c.minSteps);
    EXPECT_LE(counter.steps, c.maxSteps);
    EXPECT_EQ(world.time().fixedStepCount(), counter.steps);
    for (float delta : counter.deltas) {
        EXPECT_FLOAT_EQ(delta, 0.02f);  // deltaTime reads the fixed step inside FixedUpdate
    }
}

INSTANTIATE_TEST_SUITE_P(
    CatchUp, FixedStepTest,
    ::testing::Values(
        // 60 frames per second against 50 steps per second: about one frame in six has none.
        CatchUpCase{"SixtyFramesPerSecond", 1.0 / 60, 60, 1.0, 49, 50},
        CatchUpCase{"TenFramesPerSecondHoldsFiveStepsEach", 0.1, 10, 1.0, 49, 50},
        // A one-second hitch is capped at 1/3 s: 16 or 17 steps.
        CatchUpCase{"LongFrameIsCapped", 1.0, 1, 1.0, 16, 17},
        CatchUpCase{"HalfScaleHalvesTheSteps", 1.0 / 60, 60, 0.5, 24, 25},
        CatchUpCase{"ScaleZeroHasNoSteps", 1.0 / 60, 60, 0.0, 0, 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(TimeTest, ScaleChangesApplyFromTheNextFrameAndNegativeScalesAreIgnored) {
    World world;
    world.Step(0.1);
    world.time().SetTimeScale(0.5);
    EXPECT_FLOAT_EQ(world.time().deltaTime(), 0.1f);
    world.Step(0.1);
    EXPECT_FLOAT_EQ(world.time().deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime(), 0.1f);
    world.time().SetTimeScale(-1);
    EXPECT_FLOAT_EQ(world.time().timeScale(), 0.5f);
    // Game time adds 0.1 at full scale and 0.05 at half scale, while real time adds both frames
    // whole.
    EXPECT_NEAR(world.time().timeAsDouble(), 0.15, 1e-12);
    EXPECT_NEAR(world.time().realtimeAsDouble(), 0.2, 1e-12);
}

}  // namespace
}  // namespace platform
