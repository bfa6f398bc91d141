#include "engine/core/Random.h"

#include <chrono>
#include <limits>
#include <random>

#include "engine/core/Engine.h"

namespace engine {
namespace {

// Each engine draws from its own generator, seeded alike at its start.
struct RandomState {
    std::mt19937 generator{5489u};
    std::int32_t (*tickSource)() = nullptr;  // nullptr: the system clock
};

RandomState& State() { return Engine::Current().State<RandomState>(); }
std::mt19937& Generator() { return State().generator; }

// A fraction in 0..1 with both ends reachable: 24 random bits over 2^24 - 1.
float UnitInclusive() {
    constexpr std::uint32_t kSteps = (1u << 24) - 1u;
    const std::uint32_t bits = Generator()() >> 8;
    return static_cast<float>(bits) / static_cast<float>(kSteps);
}

}  // namespace

void Random::InitState(std::int32_t seed) { Generator().seed(static_cast<std::uint32_t>(seed)); }

std::int32_t Random::Range(std::int32_t minInclusive, std::int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // In 64 bits: the span of two 32-bit ends can exceed the 32-bit range.
    const std::int64_t span = static_cast<std::int64_t>(maxExclusive) - minInclusive;
    std::uniform_int_distribution<std::int64_t> pick(0, span - 1);
    return static_cast<std::int32_t>(minInclusive + pick(Generator()));
}

std::int32_t Random::RangeInclusive(std::int32_t minInclusive, std::int32_t maxInclusive) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    if (maxInclusive <= minInclusive) return minInclusive;
    if (maxInclusive < kMax) return Range(minInclusive, maxInclusive + 1);
    if (minInclusive > kMin) return Range(minInclusive - 1, maxInclusive) + 1;
    return Range(kMin, kMax);
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float value = minInclusive + (maxInclusive - minInclusive) * UnitInclusive();
    // Rounding can step just past an end; keep the result inside the range.
    if (minInclusive <= maxInclusive) return value < minInclusive ? minInclusive : (value > maxInclusive ? maxInclusive : value);
    return value;
}

float Random::Value() { return UnitInclusive(); }

std::int32_t Random::TickCount() {
    if (std::int32_t (*source)() = State().tickSource) return source();
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(milliseconds));
}

void Random::SetTickSourceForTesting(std::int32_t (*source)()) { State().tickSource = source; }

}  // namespace engine
