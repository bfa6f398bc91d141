#pragma once
// Whether the engine's recycling pool of Bullet's memory took memory from the heap since it was
// made. Allocation tests set such frames aside: the pool grows to Bullet's peak once and keeps
// it, so the growth is not a per-frame allocation. (Routine frames are not set aside: they come
// from a reserve made with the first routine, and a frame from the heap is a fault.)
//
//   const EnginePoolGrowth growth;
//   game.RunFrames(1);
//   if (!growth.Grew()) { /* count this frame's allocations */ }

#include <cstddef>

#include "engine/physics/BulletMemory.h"

class EnginePoolGrowth {
public:
    bool Grew() const { return engine::physics_detail::PooledBulletMemoryHeapAllocations() != bulletHeap_; }

private:
    std::size_t bulletHeap_ = engine::physics_detail::PooledBulletMemoryHeapAllocations();
};
