#pragma once
// The one shared random generator of the game, and the system's millisecond tick count.
// Every random draw goes through here so that reseeding (InitState) makes runs repeatable.

#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(std::int32_t seed);
    static std::int32_t Range(std::int32_t minInclusive, std::int32_t maxExclusive);  // min when max <= min
    static float Range(float minInclusive, float maxInclusive);  // both ends can occur
    static float Value();  // 0..1, both ends included

    // Milliseconds since an arbitrary start, wrapping like a signed 32-bit counter.
    static std::int32_t TickCount();
    // Tests fix the tick count; pass nullptr to return to the system clock.
    static void SetTickSourceForTesting(std::int32_t (*source)());
};

}  // namespace engine
