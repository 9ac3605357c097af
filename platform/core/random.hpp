// Uniform random numbers, seedable so that tests repeat.
#pragma once

#include <cstdint>
#include <random>

namespace platform {

// A uniform generator; the same seed gives the same sequence on every machine.
class Random {
  public:
    // Seeded from the system's entropy source.
    Random();
    // Seeded with `seed`.
    explicit Random(std::uint64_t seed) : engine_(seed) {}

    // Restarts the sequence from `seed`.
    void seed(std::uint64_t seed) { engine_.seed(seed); }

    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);

    // A float in [min, max].
    float range(float min, float max);

    // A float in [0, 1].
    float value();

  private:
    std::uint64_t next();
    std::mt19937_64 engine_;
};

}  // namespace platform
