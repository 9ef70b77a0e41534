/*
 * Runs tweens inside a real World, frame by frame, and checks the values they leave in transforms
 * and in local variables. Tests build a tween through the fixture's MoveX or directly on the
 * system, advance with Frames, then compare. With 0.25 s frames a one-second tween moves a quarter
 * of its range per frame, which is how the expected numbers arise. Later tests cover what happens
 * around the update: completions that start or finish other tweens, tweens started in a
 * component's Update, destroyed targets and throwing callbacks.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/tween/TweenSystem.h"

namespace platform::tween {
namespace {

using ::testing::ElementsAre;

// Quarter-second frames keep every expected value exact in binary.
constexpr double kFrame = 0.25;

// The order of the members matters: tweens and object are both obtained from world in the
// initialiser list, so world must be declared first. It is then also destroyed last.
class TweenSystemTest : public ::testing::Test {
  protected:
    TweenSystemTest()
        : tweens(TweenSystem::Of(world)),
          object(world.CreateObject("Target", nullptr, TransformKind::Plain)) {
        // No tween from MoveX passes through -1, so reading it back proves that the target has not
        // been written yet.
        object.transform().SetLocalPosition({-1, 0, 0});
    }

    float X() const { return object.transform().localPosition().x; }
    // x from 2 to 10 over one second, linear.
    TweenBuilder MoveX(float duration = 1) {
        // At the default duration x grows by 8 per second, so it reads 4, 6, 8 and 10 after one to
        // four frames.
        return tweens.LocalPosition(object.transform(), {2, 0, 0}, {10, 0, 0}, duration);
    }
    void Frames(int count) { world.RunFrames(count, kFrame); }

    // Declared before the two references below, which are initialised from it.
    World world;
    TweenSystem& tweens;
    GameObject& object;
};

struct ClockCase {
    const char* name;
    double timeScale;
    TweenClock clock;
    int frames;
    float expectedX;
};

class TweenClockTest : public TweenSystemTest, public ::testing::WithParamInterface<ClockCase> {};

// Elapsed time is frames * 0.25, multiplied by the time scale for the game clock alone. Two game
// frames at half scale give 0.25 s, so x = 2 + 8 * 0.25 = 4; two unscaled frames at scale zero
// still give 0.5 s and x = 6. Six frames run past the end and stay at 10.
TEST_P(TweenClockTest, AdvancesByItsClock) {
    const ClockCase& c = GetParam();
    world.time().SetTimeScale(c.timeScale);
    MoveX().SetClock(c.clock);
    Frames(c.frames);
    EXPECT_FLOAT_EQ(X(), c.expectedX);
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, TweenClockTest,
    ::testing::Values(ClockCase{"GameClockFirstFrame", 1, TweenClock::Game, 1, 4},
                      ClockCase{"GameClockThreeFrames", 1, TweenClock::Game, 3, 8},
                      ClockCase{"GameClockEnds", 1, TweenClock::Game, 6, 10},
                      ClockCase{"GameClockAtHalfScale", 0.5, TweenClock::Game, 2, 4},
                      // Frozen, but the first update has put the target at the start value.
                      ClockCase{"GameClockAtScaleZero", 0, TweenClock::Game, 3, 2},
                      ClockCase{"UnscaledClockAtScaleZero", 0, TweenClock::Unscaled, 2, 6},
                      ClockCase{"UnscaledClockAtHalfScale", 0.5, TweenClock::Unscaled, 1, 4}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Starts one tween of each kind at once and stops half-way, so every expected value is the
// midpoint of its range. Because they all run together, a tween that wrote to the wrong property
// would disturb another check.
TEST_F(TweenSystemTest, EachKindMovesItsOwnProperty) {
    GameObject& parent = world.CreateObject("Parent", nullptr, TransformKind::Plain);
    // The offset parent makes world and local positions differ, which tells Position apart from
    // LocalPosition.
    parent.transform().SetLocalPosition({100, 0, 0});
    GameObject& child = world.CreateObject("Child", &parent, TransformKind::Plain);
    GameObject& panel = world.CreateObject("Panel");
    float opacity = 0;
    Color tint = Color::White();
    Vector2 offset{4, 4};

    tweens.Position(child.transform(), {0, 0, 0}, {10, 0, 0}, 1);
    tweens.AnchoredPosition(*panel.rectTransform(), {0, 0}, {20, 40}, 1);
    tweens.LocalScale(object.transform(), {1, 1, 1}, {3, 5, 1}, 1);
    tweens.Value(
        object, [&](float value) { opacity = value; }, 0.f, 1.f, 1);
    tweens.Value(
        object, [&](Color value) { tint = value; }, Color::Black(), Color::White(), 1);
    // No start value is given: it is read through the getter, so the range is {4, 4} to {8, 0} and
    // its midpoint {6, 2}.
    tweens.ValueTo<Vector2>(
        object, [&] { return offset; }, [&](Vector2 value) { offset = value; }, Vector2{8, 0}, 1);
    Frames(2);

    EXPECT_FLOAT_EQ(child.transform().position().x, 5);
    // World x 5 under a parent at 100 is local x -95.
    EXPECT_FLOAT_EQ(child.transform().localPosition().x, -95);
    EXPECT_EQ(panel.rectTransform()->anchoredPosition(), (Vector2{10, 20}));
    EXPECT_EQ(object.transform().localScale(), (Vector3{2, 3, 1}));
    EXPECT_FLOAT_EQ(opacity, 0.5f);
    EXPECT_EQ(tint, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(offset, (Vector2{6, 2}));
    EXPECT_FLOAT_EQ(X(), -1) << "no tween of the local position was started";
}

TEST_F(TweenSystemTest, EaseOrCurveShapesTheProgress) {
    MoveX().SetEase(Ease::InQuad);
    Frames(2);
    EXPECT_FLOAT_EQ(X(), 4) << "2 + 8 * 0.5^2";

    float value = 0;
    // The curve peaks at 1.5 half-way: the value overshoots its end.
    AnimationCurve overshoot({{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}});
    tweens
        .Value(
            object, [&](float v) { value = v; }, 0.f, 10.f, 1)
        .SetCurve(overshoot);
    // Half-way the curve returns 1.5, so the value is 0 + 10 * 1.5 = 15. Progress is therefore not
    // clamped to 1 before it is applied to the range.
    Frames(2);
    EXPECT_FLOAT_EQ(value, 15);
    Frames(2);
    EXPECT_FLOAT_EQ(value, 10);
}

// Three tweens cover the delay: one ending exactly on a frame, one ending inside a frame, and one
// whose start value is read late.
TEST_F(TweenSystemTest, DelayLeavesTheTargetAloneThenStartsFromTheStartValue) {
    // Two frames use up the delay exactly, leaving no time for the tween itself, so the second
    // frame shows the plain start value.
    MoveX().SetDelay(0.5f);
    Frames(1);
    EXPECT_FLOAT_EQ(X(), -1) << "untouched while waiting";
    Frames(1);
    EXPECT_FLOAT_EQ(X(), 2) << "start value on the first update after the delay";
    Frames(1);
    EXPECT_FLOAT_EQ(X(), 4);

    // Time left over in the frame the delay ends counts towards the tween.
    float value = 0;
    tweens
        .Value(
            object, [&](float v) { value = v; }, 0.f, 1.f, 1)
        .SetDelay(0.3f);
    // Two frames are 0.5 s; after the 0.3 s delay 0.2 s remain for the tween.
    Frames(2);
    EXPECT_NEAR(value, 0.2f, 1e-6);

    // Without a start value, it is read when the delay ends, not when the tween is made.
    float level = 1;
    tweens
        .ValueTo<float>(
            object, [&] { return level; }, [&](float v) { level = v; }, 9.f, 1)
        .SetDelay(0.5f);
    Frames(1);
    // Changed while the tween still waits. The next frame ends the delay and reads 5, and the one
    // after gives 5 + (9 - 5) * 0.25 = 6; a start value read at creation would give 3.
    level = 5;
    Frames(2);
    EXPECT_FLOAT_EQ(level, 6);
}

struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    float xAfterOneAndAQuarterCycles;
    float finalX;
};

class TweenLoopTest : public TweenSystemTest, public ::testing::WithParamInterface<LoopCase> {};

// The callback records X() at the moment it runs, so the list checks both how often completion
// happens and that the last value was written before it.
TEST_P(TweenLoopTest, CyclesAndEndsOnTheFinalValue) {
    const LoopCase& c = GetParam();
    std::vector<float> completions;
    MoveX().SetLoops(c.loops, c.type).OnComplete([&] { completions.push_back(X()); });
    // Five frames are one and a quarter cycles. Restart is then a quarter of the way from 2 to 10,
    // at 4, while ping-pong is a quarter of the way back from 10, at 8.
    Frames(5);
    EXPECT_FLOAT_EQ(X(), c.xAfterOneAndAQuarterCycles);
    // Runs five frames beyond the last cycle, so a second completion would be recorded too.
    Frames(4 * c.loops);
    EXPECT_FLOAT_EQ(X(), c.finalX);
    EXPECT_THAT(completions, ElementsAre(c.finalX)) << "once, with the final value already set";
}

INSTANTIATE_TEST_SUITE_P(Loops, TweenLoopTest,
                         ::testing::Values(LoopCase{"RestartJumpsBackToTheStart", LoopType::Restart, 3, 4,
                                                    10},
                                           // Ping-pong ends on the end value after an odd count and on
                                           // the start value after an even one.
                                           LoopCase{"PingPongTwice", LoopType::PingPong, 2, 8, 2},
                                           LoopCase{"PingPongThrice", LoopType::PingPong, 3, 8, 10},
                                           LoopCase{"PingPongFourTimes", LoopType::PingPong, 4, 8, 2}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(TweenSystemTest, CompletionRunsOnceWithTheExactEndValue) {
    float value = 0;
    std::vector<float> seen;
    // The last frame runs past the end (0.75 of 0.7 s): the end value must be set, not computed.
    tweens
        .Value(
            object, [&](float v) { value = v; }, 0.1f, 0.3f, 0.7f)
        .SetEase(Ease::OutBack)
        .OnComplete([&] { seen.push_back(value); });
    // Completion comes on the third frame, at 0.75 s. The remaining frames would expose a repeated
    // callback, and ElementsAre compares exactly, so an end value that is off by rounding fails.
    Frames(20);
    EXPECT_THAT(seen, ElementsAre(0.3f));
}

TEST_F(TweenSystemTest, EndlessTweensNeverComplete) {
    int completions = 0;
    // The builder converts to a TweenId at the end of the chain, after the loops and callback have
    // been set.
    TweenId id =
        MoveX().SetLoops(Tween::kInfiniteLoops, LoopType::PingPong).OnComplete([&] { ++completions; });
    // 37 frames are 9.25 cycles. Counting from zero, cycle nine is odd and runs from 10 back
    // towards 2, so a quarter of the way in x is 8.
    Frames(4 * 9 + 1);
    EXPECT_FLOAT_EQ(X(), 8) << "ninth cycle runs backwards";
    // An endless tween has no final value to jump to, so CompleteAll leaves it running and does
    // not count it.
    EXPECT_EQ(tweens.CompleteAll(), 0u);
    EXPECT_TRUE(tweens.IsActive(id));
    // A default-constructed id names no tween, so Kill reports false.
    EXPECT_FALSE(tweens.Kill(TweenId{}, KillMode::Complete));
    // Even in Complete mode an endless tween is just removed: Kill returns true, but no end value
    // is set and no completion runs.
    EXPECT_TRUE(tweens.Kill(id, KillMode::Complete));
    EXPECT_FALSE(tweens.IsActive(id));
    Frames(2);
    EXPECT_FLOAT_EQ(X(), 8) << "killed where it was";
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenSystemTest, KillStopsWhereItIsUnlessAskedToComplete) {
    int completions = 0;
    TweenId stopped = MoveX().OnComplete([&] { ++completions; });
    Frames(1);
    EXPECT_TRUE(tweens.Kill(stopped));
    EXPECT_FALSE(tweens.IsActive(stopped));
    EXPECT_FALSE(tweens.Kill(stopped)) << "a stale id names nothing";
    Frames(4);
    EXPECT_FLOAT_EQ(X(), 4);
    EXPECT_EQ(completions, 0);

    // The delay has not even begun to elapse. Completing skips it along with the tween: x jumps to
    // 10 and the callback runs inside Kill, without a frame.
    TweenId completed = MoveX().SetDelay(5).OnComplete([&] { ++completions; });
    EXPECT_TRUE(tweens.Kill(completed, KillMode::Complete));
    EXPECT_FLOAT_EQ(X(), 10);
    EXPECT_EQ(completions, 1);
}

// Three tweens exist when CompleteAll runs: an endless one, a move in progress and one still in
// its delay. The two finite ones finish in the order they were made, and each callback runs after
// its own end value is set.
TEST_F(TweenSystemTest, CompleteAllFinishesFiniteTweensInCreationOrder) {
    std::vector<std::string> journal;
    float spinning = 0;
    TweenId endless = tweens
                          .Value(
                              object, [&](float v) { spinning = v; }, 0.f, 1.f, 1)
                          .SetLoops(Tween::kInfiniteLoops);
    // The cast to int keeps the text at "10", since std::to_string of a float would add decimals.
    MoveX().OnComplete([&] { journal.push_back("move at " + std::to_string(static_cast<int>(X()))); });
    Frames(1);
    float delayed = 0;
    float late = -1;
    tweens
        .Value(
            object, [&](float v) { delayed = v; }, 0.f, 7.f, 1)
        .SetDelay(3)
        .OnComplete([&] {
            journal.push_back("delayed");
            // Made by a completion during CompleteAll: left for the update.
            tweens.Value(
                object, [&](float v) { late = v; }, 0.f, 4.f, 1);
        });

    // The result counts the two finite tweens but not the one that a completion adds during the
    // call.
    EXPECT_EQ(tweens.CompleteAll(), 2u);
    EXPECT_THAT(journal, ElementsAre("move at 10", "delayed"));
    EXPECT_FLOAT_EQ(delayed, 7);
    EXPECT_FLOAT_EQ(late, -1);
    EXPECT_TRUE(tweens.IsActive(endless));
    // The endless tween and the one made by the "delayed" completion.
    EXPECT_EQ(tweens.activeCount(), 2u);

    // The new tween takes its first step, 4 * 0.25 = 1, and the endless one reaches its second.
    Frames(1);
    EXPECT_FLOAT_EQ(late, 1);
    EXPECT_FLOAT_EQ(spinning, 0.5f);
}

TEST_F(TweenSystemTest, CompleteAllFromACompletionAlsoFinishesWhatItStartedJustBefore) {
    GameObject& coin = world.CreateObject("Coin", nullptr, TransformKind::Plain);
    bool coinLanded = false;
    MoveX(0.5f).OnComplete([&] {
        tweens.LocalPosition(coin.transform(), {0, 0, 0}, {0, 50, 0}, 1).OnComplete([&] {
            coinLanded = true;
        });
        // Called from inside the update that is completing the move. The coin's tween already
        // exists at this point, so the nested call includes it; its callback was attached in the
        // full statement above.
        tweens.CompleteAll();
    });
    Frames(2);
    EXPECT_TRUE(coinLanded);
    EXPECT_EQ(coin.transform().localPosition(), (Vector3{0, 50, 0}));
}

TEST_F(TweenSystemTest, TweenStartedFromACompletionTakesItsFirstStepNextFrame) {
    GameObject& second = world.CreateObject("Second", nullptr, TransformKind::Plain);
    second.transform().SetLocalPosition({-1, 0, 0});
    MoveX(0.5f).OnComplete([&] { tweens.LocalPosition(second.transform(), {0, 0, 0}, {4, 0, 0}, 1); });
    // The move ends on the second frame. If the new tween were also updated in that frame, x would
    // no longer be -1.
    Frames(2);
    EXPECT_FLOAT_EQ(second.transform().localPosition().x, -1);
    Frames(1);
    EXPECT_FLOAT_EQ(second.transform().localPosition().x, 1);
}

// Starts a tween from its Update, as game components do.
class Launcher : public Behaviour<Launcher> {
  public:
    float value = -1;
    bool launch = false;

  protected:
    void Update() override {
        // Clears the flag while reading it, so one request starts one tween instead of another in
        // each following frame.
        if (std::exchange(launch, false)) {
            // Passing the component as the owner ties the tween to its life, which matters because
            // the setter captures this.
            TweenSystem::Of(world()).Value(
                *this, [this](float v) { value = v; }, 0.f, 1.f, 1);
        }
    }
};

TEST_F(TweenSystemTest, TweenStartedInUpdateTakesPartInThatFramesUpdate) {
    Launcher& launcher = object.AddComponent<Launcher>();
    Frames(1);
    launcher.launch = true;
    // Component updates come before the tween update within a frame, so the new tween already gets
    // this frame's 0.25 s.
    Frames(1);
    EXPECT_FLOAT_EQ(launcher.value, 0.25f);
}

// Covers both kinds of tie: one tween drives a transform of a destroyed object, the other belongs
// to a destroyed component whose object lives on.
TEST_F(TweenSystemTest, TweenOfADestroyedTargetEndsQuietly) {
    GameObject& doomed = world.CreateObject("Doomed", nullptr, TransformKind::Plain);
    Launcher& owner = object.AddComponent<Launcher>();
    int completions = 0;
    TweenId move =
        tweens.LocalScale(doomed.transform(), {1, 1, 1}, {2, 2, 2}, 1).OnComplete([&] { ++completions; });
    float value = 0;
    TweenId owned = tweens
                        .Value(
                            owner, [&](float v) { value = v; }, 0.f, 1.f, 1)
                        .OnComplete([&] { ++completions; });
    Frames(1);
    world.Destroy(doomed);
    world.Destroy(owner);
    EXPECT_TRUE(tweens.IsActive(move)) << "destroys wait for the end of the phase";
    // This frame carries out the destroys before the tweens are stepped: value stays at the 0.25
    // of the first frame, and neither completion runs.
    Frames(1);
    EXPECT_FALSE(tweens.IsActive(move));
    EXPECT_FALSE(tweens.IsActive(owned));
    EXPECT_EQ(tweens.CompleteAll(), 0u);
    Frames(4);
    EXPECT_EQ(completions, 0);
    EXPECT_FLOAT_EQ(value, 0.25f);
}

TEST_F(TweenSystemTest, FailingCompletionIsLoggedAndTheOthersRun) {
    // Must exist before the failing frame, so that it is there to record the error.
    log::Capture capture;
    bool secondRan = false;
    // Made first, so its exception comes before the second tween's completion, which must still
    // run.
    MoveX(0.25f).OnComplete([] { throw std::runtime_error("no coins left"); });
    MoveX(0.25f).OnComplete([&] { secondRan = true; });
    Frames(1);
    EXPECT_TRUE(secondRan);
    EXPECT_TRUE(capture.Contains(log::Level::Error, "no coins left"));
}

}  // namespace
}  // namespace platform::tween
