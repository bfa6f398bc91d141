#include "engine/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>

#include "engine/core/RecyclingBlockPool.h"

namespace engine::physics_detail {

namespace {

// Bullet's small objects (proxies, tree nodes, collision algorithms, shapes) are far below
// this; grown arrays above it go to the heap each time they grow.
constexpr std::size_t kLargestPooledBytes = 4096;

RecyclingBlockPool& Pool() {
    // Never destroyed: a Bullet object that a static owns may be freed after main returns.
    static RecyclingBlockPool* pool = new RecyclingBlockPool(kLargestPooledBytes);
    return *pool;
}

void* Allocate(std::size_t bytes, int alignment) {
    return Pool().Allocate(bytes, alignment > 0 ? static_cast<std::size_t>(alignment) : 16);
}

void Free(void* memory) { Pool().Free(memory); }

bool isInstalled = false;  // set once, by the first UsePooledBulletMemory

}  // namespace

bool UsePooledBulletMemory() {
    static const bool installed = [] {
        if (!RecyclingBlockPool::Recycles()) return false;
        btAlignedAllocSetCustomAligned(Allocate, Free);
        isInstalled = true;
        return true;
    }();
    return installed;
}

std::size_t PooledBulletMemoryHeapAllocations() { return isInstalled ? Pool().HeapAllocations() : 0; }

}  // namespace engine::physics_detail
