#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/tween/AnimationCurve.h"

namespace platform::tween {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct CurveCase {
    const char* name;
    AnimationCurve curve;
    float time;
    float expected;
};

class AnimationCurveEvaluateTest : public ::testing::TestWithParam<CurveCase> {};

TEST_P(AnimationCurveEvaluateTest, Evaluates) {
    const CurveCase& c = GetParam();
    EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, AnimationCurveEvaluateTest,
    ::testing::Values(
        // Slope tangents reproduce the straight line; tangents scale with a segment's length.
        CurveCase{"LinearAtAQuarter", AnimationCurve::Linear(0, 0, 1, 1), 0.25f, 0.25f},
        CurveCase{"LinearOverTwoSeconds", AnimationCurve::Linear(0, 0, 2, 4), 1.5f, 3},
        // Flat tangents give the smooth step 3s^2 - 2s^3.
        CurveCase{"EaseInOutAtAQuarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        CurveCase{"EaseInOutAtTheMiddle", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        // Outside the keys the nearest end value holds.
        CurveCase{"BeforeTheFirstKey", AnimationCurve::Linear(0, 0, 1, 1), -1, 0},
        CurveCase{"AfterTheLastKey", AnimationCurve::Linear(0, 0, 1, 1), 2, 1},
        // A middle key above 1 overshoots, which tweens pass on to their targets.
        CurveCase{"OvershootAtTheMiddleKey", AnimationCurve({{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}}),
                  0.5f, 1.5f},
        CurveCase{"OvershootBetweenKeys", AnimationCurve({{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}}),
                  0.25f, 0.75f},
        CurveCase{"SteepStartTangentOvershoots", AnimationCurve({{0, 0, 0, 4}, {1, 1, 0, 0}}), 0.75f,
                  1.03125f},
        // An infinite tangent holds the left value up to the next key.
        CurveCase{"StepHoldsTheLeftValue", AnimationCurve({{0, 0, 0, kInfinity}, {1, 1, 0, 0}}), 0.99f, 0},
        CurveCase{"NoKeysIsZero", AnimationCurve(), 0.5f, 0},
        CurveCase{"OneKeyIsConstant", AnimationCurve({{0.3f, 0.7f, 0, 0}}), 5, 0.7f}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(AnimationCurveTest, EditingKeepsKeysSortedAndTimesUnique) {
    AnimationCurve curve({{1, 1, 0, 0}, {0, 0, 0, 0}, {1, 5, 0, 0}});
    ASSERT_EQ(curve.length(), 2u);
    EXPECT_EQ(curve.keys()[1].value, 1) << "of keys sharing a time the first is kept";

    EXPECT_EQ(curve.AddKey(0.5f, 2), 1);
    EXPECT_EQ(curve.AddKey(0.5f, 3), -1);
    EXPECT_EQ(curve.keys()[1].value, 2);

    // Moving the middle key past the last one re-sorts it.
    EXPECT_EQ(curve.MoveKey(1, {2, 2, 0, 0}), 2);
    EXPECT_EQ(curve.keys()[2].time, 2);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 1.5f);

    // A move onto an occupied time, or from a missing index, changes nothing.
    const auto before = curve.keys();
    EXPECT_EQ(curve.MoveKey(0, {1, 9, 0, 0}), -1);
    EXPECT_EQ(curve.MoveKey(7, {3, 9, 0, 0}), -1);
    EXPECT_EQ(curve.keys(), before);

    curve.RemoveKey(7);
    curve.RemoveKey(0);
    ASSERT_EQ(curve.length(), 2u);
    EXPECT_EQ(curve.Evaluate(0), 1) << "the first key is now the one at time 1";
}

}  // namespace
}  // namespace platform::tween
