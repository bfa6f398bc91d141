#pragma once
// Internal to engine/physics: Bullet takes its memory from a pool that keeps freed blocks for
// reuse. Bullet frees and takes again a broadphase proxy and tree nodes whenever an object
// joins or leaves its world (a pooled object switched on or off, a car turning solid) and
// whenever a proxy moves between the broadphase's two trees, which happens in most steps of
// play; from the pool, those blocks are the ones freed before, so steady play makes no heap
// allocation. Bullet runs the same code on the same data either way: contacts do not change.
//
//   physics_detail::UsePooledBulletMemory();  // before Bullet's first allocation; PhysicsWorld does it
//
// The pool is the process's, like Bullet's allocator hook, and keeps at most the most memory
// Bullet has held at once. The browser build, whose C++ library has no pool resource, keeps
// Bullet's own allocator.

#include <cstddef>

namespace engine::physics_detail {

// Installs the pool as Bullet's allocator on the first call; later calls do nothing. Returns
// whether Bullet allocates from the pool.
bool UsePooledBulletMemory();
// How often Bullet's pool has taken memory from the heap (0 without the pool), to tell a new
// peak of Bullet's memory from an allocation of steady play.
std::size_t PooledBulletMemoryHeapAllocations();

}  // namespace engine::physics_detail
