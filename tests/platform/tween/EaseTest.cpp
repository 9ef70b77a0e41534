/*
 * Samples EvaluateEase at fixed points and compares it with known values. One sweep over kAll
 * demands exact results at and beyond both ends, because a tween has to start and finish on its
 * precise values. The parameterised cases then check each family's In, Out and InOut curves inside
 * the range, within 1e-4 because the expected numbers are rounded.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/tween/Ease.h"

namespace platform::tween {
namespace {

// Kept by hand: an ease missing from this list gets no end-point check.
constexpr Ease kAll[] = {
    Ease::Linear,     Ease::InQuad,    Ease::OutQuad,    Ease::InOutQuad,    Ease::InCubic,  Ease::OutCubic,
    Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,   Ease::InOutQuart,   Ease::InQuint,  Ease::OutQuint,
    Ease::InOutQuint, Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InExpo,   Ease::OutExpo,
    Ease::InOutExpo,  Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,   Ease::OutBack,
    Ease::InOutBack,  Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce};

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
    for (Ease ease : kAll) {
        // The streamed number tells which ease failed, since the loop itself leaves no trace in
        // the message.
        EXPECT_EQ(EvaluateEase(ease, 0), 0) << static_cast<int>(ease);
        EXPECT_EQ(EvaluateEase(ease, 1), 1) << static_cast<int>(ease);
        // Outside 0..1 the ends hold.
        EXPECT_EQ(EvaluateEase(ease, -0.5f), 0) << static_cast<int>(ease);
        EXPECT_EQ(EvaluateEase(ease, 1.5f), 1) << static_cast<int>(ease);
    }
}

struct FamilyCase {
    const char* name;
    Ease in, out, inOut;
    // The classic curves at a quarter of the way.
    float inAtQuarter, inOutAtQuarter;
};

class EaseFamilyTest : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(EaseFamilyTest, InOutAndInOutAreTheFamilysCurves) {
    const FamilyCase& c = GetParam();
    // For Quad, In gives 0.25^2 = 0.0625 and InOut gives 2 * 0.25^2 = 0.125.
    EXPECT_NEAR(EvaluateEase(c.in, 0.25f), c.inAtQuarter, 1e-4);
    EXPECT_NEAR(EvaluateEase(c.inOut, 0.25f), c.inOutAtQuarter, 1e-4);
    // The two halves of an InOut curve meet here, so a mismatch between them shows up as a jump at
    // 0.5.
    EXPECT_NEAR(EvaluateEase(c.inOut, 0.5f), 0.5f, 1e-4);
    // Out is In mirrored through the centre.
    EXPECT_NEAR(EvaluateEase(c.out, 0.75f), 1 - c.inAtQuarter, 1e-4);
}

// The generator at the end turns each name into part of the test's name, so names must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Families, EaseFamilyTest,
    ::testing::Values(
        FamilyCase{"Quad", Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, 0.0625f, 0.125f},
        FamilyCase{"Cubic", Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, 0.015625f, 0.0625f},
        FamilyCase{"Quart", Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, 0.00390625f, 0.03125f},
        FamilyCase{"Quint", Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, 0.000976562f, 0.015625f},
        FamilyCase{"Sine", Ease::InSine, Ease::OutSine, Ease::InOutSine, 0.0761205f, 0.146447f},
        FamilyCase{"Expo", Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, 0.00552427f, 0.015625f},
        FamilyCase{"Circ", Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, 0.0317542f, 0.0669873f},
        // Back and elastic dip below zero before they set off.
        FamilyCase{"Back", Ease::InBack, Ease::OutBack, Ease::InOutBack, -0.0641366f, -0.0996818f},
        FamilyCase{"Elastic", Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, -0.00552427f,
                   0.0119694f},
        FamilyCase{"Bounce", Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, 0.0273438f, 0.117188f}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace platform::tween
