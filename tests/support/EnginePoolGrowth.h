#pragma once
// Whether the engine's own recycling pools (routine frames, Bullet's memory) took memory from
// the heap since it was made. Allocation tests set such frames aside: those pools grow to their
// peak once and keep it, so the growth is not a per-frame allocation.
//
//   const EnginePoolGrowth growth;
//   game.RunFrames(1);
//   if (!growth.Grew()) { /* count this frame's allocations */ }

#include <cstddef>

#include "engine/core/Routine.h"
#include "engine/physics/BulletMemory.h"

class EnginePoolGrowth {
public:
    bool Grew() const {
        return engine::Routine::promise_type::HeapAllocations() != routineHeap_ ||
               engine::physics_detail::PooledBulletMemoryHeapAllocations() != bulletHeap_;
    }

private:
    std::size_t routineHeap_ = engine::Routine::promise_type::HeapAllocations();
    std::size_t bulletHeap_ = engine::physics_detail::PooledBulletMemoryHeapAllocations();
};
