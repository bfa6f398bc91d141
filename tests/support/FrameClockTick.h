#pragma once
// A tick count for the game's random generator that moves 16 ms a frame: runs that reseed from
// the tick (a run's start, a new car) are repeatable yet differ from one reseed to the next, as
// with the system clock. A fixed tick would give every reseed the same draws, the same traffic.
//
//   engine::Random::SetTickSourceForTesting(&FrameClockTick);

#include <cstdint>

#include "engine/core/Time.h"

inline std::int32_t FrameClockTick() { return static_cast<std::int32_t>(engine::Time::FrameCount() * 16u); }
