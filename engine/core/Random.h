#pragma once
// The one shared random generator of the game, and the system's millisecond tick count.
// Every random draw goes through here so that reseeding (InitState) makes runs repeatable.
// The generator and the test's tick source belong to the current Engine (which must exist):
// each engine starts from the same seed and the system clock.

#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(std::int32_t seed);
    static std::int32_t Range(std::int32_t minInclusive, std::int32_t maxExclusive);  // min when max <= min
    // Both ends included, drawn through Range (the same sequence): one below the top when
    // max + 1 would overflow; the whole 32-bit range leaves INT32_MAX out. min when max <= min.
    static std::int32_t RangeInclusive(std::int32_t minInclusive, std::int32_t maxInclusive);
    static float Range(float minInclusive, float maxInclusive);  // both ends can occur
    static float Value();  // 0..1, both ends included

    // Milliseconds since an arbitrary start, wrapping like a signed 32-bit counter.
    static std::int32_t TickCount();
    // Tests fix the current engine's tick count; pass nullptr to return to the system clock.
    static void SetTickSourceForTesting(std::int32_t (*source)());
};

}  // namespace engine
