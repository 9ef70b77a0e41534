#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <set>
#include <vector>

#include "platform/random/Random.h"

namespace platform {
namespace {

constexpr int kDraws = 20'000;

TEST(Random, RangeIntStaysInItsRange) {
    struct Case {
        int min;
        int maxExclusive;
        int lowest;
        int highest;
    };
    const Case cases[] = {
        // An empty or reversed range gives its minimum.
        {5, 5, 5, 5},
        {5, 4, 5, 5},
        {INT_MAX, INT_MIN, INT_MAX, INT_MAX},
        // A range of one value.
        {0, 1, 0, 0},
        {-3, -2, -3, -3},
        // Across zero, and the widest range there is.
        {-2, 3, -2, 2},
        {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1},
        {INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX - 1},
        // The reels' strip positions and speeds.
        {1, 8, 1, 7},
        {50, 80, 50, 79},
    };
    Random random(7);
    for (const auto& [min, maxExclusive, lowest, highest] : cases) {
        for (int draw = 0; draw < 1000; ++draw) {
            const int value = random.RangeInt(min, maxExclusive);
            ASSERT_GE(value, lowest) << min << ", " << maxExclusive;
            ASSERT_LE(value, highest) << min << ", " << maxExclusive;
        }
    }
}

TEST(Random, RangeIntReachesEveryValueAndNeverTheMaximum) {
    Random random(11);
    std::set<int> seen;
    for (int draw = 0; draw < 1000; ++draw) {
        seen.insert(random.RangeInt(-2, 3));
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
}

TEST(Random, RangeIntIsUnbiasedOverAWideSpan) {
    // With a span of three quarters of 2^32, taking a 32-bit draw modulo the span would land in the
    // first third of the range half of the time instead of a third.
    const int min = INT_MIN;
    const int maxExclusive = static_cast<int>(static_cast<unsigned>(INT_MIN) + 3u * (1u << 30));
    const int firstThirdEnd = static_cast<int>(static_cast<unsigned>(INT_MIN) + (1u << 30));
    Random random(3);
    int inFirstThird = 0;
    for (int draw = 0; draw < kDraws; ++draw) {
        if (random.RangeInt(min, maxExclusive) < firstThirdEnd) {
            ++inFirstThird;
        }
    }
    EXPECT_NEAR(static_cast<double>(inFirstThird) / kDraws, 1.0 / 3.0, 0.02);
}

TEST(Random, RangeIntSpreadsEvenlyOverSmallRanges) {
    Random random(5);
    std::vector<int> counts(6, 0);
    for (int draw = 0; draw < kDraws * 3; ++draw) {
        ++counts[static_cast<size_t>(random.RangeInt(0, 6))];
    }
    // Chi-square with 5 degrees of freedom; 20.5 is the 0.1% tail, and the seed is fixed.
    const double expected = kDraws * 3 / 6.0;
    double chiSquare = 0;
    for (int count : counts) {
        chiSquare += (count - expected) * (count - expected) / expected;
    }
    EXPECT_LT(chiSquare, 20.5);
}

TEST(Random, RangeFloatAndValueStayInTheirRanges) {
    struct Case {
        float min;
        float maxInclusive;
        float lowest;
        float highest;
    };
    const Case cases[] = {
        {1.5f, 1.5f, 1.5f, 1.5f},
        {0.0f, 1.0f, 0.0f, 1.0f},
        {-10.0f, 10.0f, -10.0f, 10.0f},
        // Reversed bounds still give a number between them.
        {2.0f, 1.0f, 1.0f, 2.0f},
        // A span wider than the largest float.
        {-FLT_MAX, FLT_MAX, -FLT_MAX, FLT_MAX},
        {0.1f, 0.1000001f, 0.1f, 0.1000001f},
    };
    Random random(13);
    for (const auto& [min, maxInclusive, lowest, highest] : cases) {
        for (int draw = 0; draw < 1000; ++draw) {
            const float value = random.RangeFloat(min, maxInclusive);
            ASSERT_GE(value, lowest) << min << ", " << maxInclusive;
            ASSERT_LE(value, highest) << min << ", " << maxInclusive;
        }
    }
    double sum = 0;
    for (int draw = 0; draw < kDraws; ++draw) {
        const float value = random.Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        sum += value;
    }
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
}

TEST(Random, NextNonNegativeUsesThirtyOneBits) {
    Random random(17);
    bool highHalf = false;
    for (int draw = 0; draw < 1000; ++draw) {
        const int value = random.NextNonNegative();
        ASSERT_GE(value, 0);
        highHalf = highHalf || value >= (1 << 30);
    }
    EXPECT_TRUE(highHalf);
}

TEST(Random, SeedMakesSequencesRepeat) {
    auto sequence = [](Random& random) {
        std::vector<double> values;
        for (int draw = 0; draw < 50; ++draw) {
            values.push_back(random.RangeInt(0, 1000));
            values.push_back(random.RangeFloat(-1.0f, 1.0f));
            values.push_back(random.Value());
        }
        return values;
    };
    Random first(42);
    Random second(42);
    const auto expected = sequence(first);
    EXPECT_EQ(sequence(second), expected);

    // Seeding again restarts the sequence, whatever was drawn before.
    first.Seed(42);
    EXPECT_EQ(sequence(first), expected);

    Random other(43);
    EXPECT_NE(sequence(other), expected);
}

TEST(Random, SeededNumbersDoNotDependOnTheStandardLibrary) {
    // Fixed by mt19937's definition and our own mapping (worked out separately from this code); a
    // change here changes every seeded sequence in the game.
    Random random(42);
    EXPECT_EQ(random.RangeInt(0, 100), 37);
    EXPECT_EQ(random.RangeInt(-50, 50), 29);
    EXPECT_EQ(random.RangeInt(1, 8), 7);
    EXPECT_FLOAT_EQ(random.Value(), 0.1834348f);
    EXPECT_FLOAT_EQ(random.RangeFloat(10.0f, 20.0f), 17.31994f);
}

TEST(Random, DefaultIsOneInstanceForTheProcess) {
    EXPECT_EQ(&Random::Default(), &Random::Default());
    Random::Default().Seed(9);
    const int first = Random::Default().RangeInt(0, 1'000'000);
    Random::Default().Seed(9);
    EXPECT_EQ(Random::Default().RangeInt(0, 1'000'000), first);
    EXPECT_EQ(Random(9).RangeInt(0, 1'000'000), first);
}

}  // namespace
}  // namespace platform
