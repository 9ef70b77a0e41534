#pragma once

#include <cstdint>
#include <random>

namespace platform {

// Uniform random numbers with the conventions the game's code was written against: an integer range
// excludes its maximum, a float range includes it, and Value() lies in [0, 1] with both ends possible.
//
// The engine is mt19937, whose output the language fixes exactly, and the mapping to ranges is our
// own rather than the standard distributions (which each library implements differently), so a
// seeded instance gives the same numbers with every compiler and standard library.
//
// An instance is not thread-safe. Game code uses Default() on the main thread; tests and worker
// threads own instances of their own.
class Random {
  public:
    // Seeded from the system's entropy source.
    Random();
    explicit Random(uint32_t seed);

    // The process-wide instance that game code draws from.
    static Random& Default();

    // Restarts the sequence: the same seed gives the same numbers from here on.
    void Seed(uint32_t seed);

    // A whole number in [min, maxExclusive); min itself when maxExclusive <= min.
    int RangeInt(int min, int maxExclusive);

    // A number in [min, maxInclusive]. With the bounds reversed it lies between them all the same.
    float RangeFloat(float min, float maxInclusive);

    // A number in [0, 1]: one of 2^24 evenly spaced values, 0 and 1 among them.
    float Value();

    // A whole number in [0, 2^31 - 1], for code that sorts or keys by a random number.
    int NextNonNegative();

  private:
    // Unbiased whole number in [0, bound) for bound >= 1 (multiply and reject).
    uint32_t Below(uint32_t bound);

    std::mt19937 engine_;
};

}  // namespace platform
