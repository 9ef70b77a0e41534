#include "platform/random/Random.h"

#include <algorithm>
#include <array>
#include <limits>

namespace platform {
namespace {

std::mt19937 EngineFromEntropy() {
    std::random_device device;
    // The whole state deserves more than one 32-bit word of entropy.
    std::array<uint32_t, 8> words{};
    for (auto& word : words) {
        word = device();
    }
    std::seed_seq sequence(words.begin(), words.end());
    return std::mt19937(sequence);
}

}  // namespace

Random::Random() : engine_(EngineFromEntropy()) {}

Random::Random(uint32_t seed) : engine_(seed) {}

Random& Random::Default() {
    static Random instance;
    return instance;
}

void Random::Seed(uint32_t seed) {
    engine_.seed(seed);
}

uint32_t Random::Below(uint32_t bound) {
    // Lemire's multiply-and-shift: the high word of draw × bound is uniform over [0, bound) once the
    // few low words that would over-represent some results are rejected.
    uint64_t product = static_cast<uint64_t>(engine_()) * bound;
    auto low = static_cast<uint32_t>(product);
    if (low < bound) {
        const uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            product = static_cast<uint64_t>(engine_()) * bound;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<uint32_t>(product >> 32);
}

int Random::RangeInt(int min, int maxExclusive) {
    if (maxExclusive <= min) {
        return min;
    }
    // The span of any two ints fits in 32 unsigned bits; unsigned arithmetic wraps where signed
    // arithmetic would overflow.
    const uint32_t span = static_cast<uint32_t>(maxExclusive) - static_cast<uint32_t>(min);
    const uint32_t offset = Below(span);
    return static_cast<int>(static_cast<uint32_t>(min) + offset);
}

float Random::Value() {
    constexpr uint32_t kSteps = (1u << 24) - 1;
    // 24 bits is what a float holds exactly, so every value is distinct and the top one is exactly 1.
    return static_cast<float>(engine_() >> 8) / static_cast<float>(kSteps);
}

float Random::RangeFloat(float min, float maxInclusive) {
    const float value = Value();
    // In double so that a span as wide as the whole float range does not overflow.
    const double result =
        static_cast<double>(min) + (static_cast<double>(maxInclusive) - static_cast<double>(min)) * value;
    const float lowest = std::min(min, maxInclusive);
    const float highest = std::max(min, maxInclusive);
    return std::clamp(static_cast<float>(result), lowest, highest);
}

int Random::NextNonNegative() {
    return static_cast<int>(engine_() >> 1);
}

}  // namespace platform
