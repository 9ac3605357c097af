#include "platform/core/random.hpp"

namespace platform {

Random::Random() : engine_(std::random_device{}()) {}

std::uint64_t Random::next() {
    return engine_();
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Our own reduction instead of std::uniform_int_distribution, whose results differ between
    // standard libraries; the bias of a 64-bit modulus over a small span is negligible.
    const auto span = std::uint64_t(std::int64_t(maxExclusive) - minInclusive);
    return int(std::int64_t(minInclusive) + std::int64_t(next() % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
    return float(next() >> 40) / float((1u << 24) - 1);
}

float Random::range(float min, float max) {
    return min + (max - min) * value();
}

}  // namespace platform
