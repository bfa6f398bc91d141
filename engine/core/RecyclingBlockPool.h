#pragma once
// Memory for the allocator hooks of C libraries (Bullet, SQLite) that free and take blocks of
// the same few sizes again all the time: a block given back is kept and handed out again, so a
// steady stream of such requests makes no heap allocation once the pool has grown to it.
//
//   static RecyclingBlockPool& pool = *new RecyclingBlockPool(4096);  // never destroyed
//   void* block = pool.Allocate(bytes, 16);
//   pool.Free(block);                                                 // by address alone
//
// Each block records its size just before the address handed out, since such hooks free by
// address. Blocks up to largestPooledBytes are kept; larger ones go back to the heap at once.
// The pool holds at most the most memory that was in use at one time. Thread-safe.
//
// Built on the C++ library's pool resource. Where that library has none (the browser build)
// Recycles() is false and every block comes from the heap and goes back to it.

#include <cstddef>
#include <memory>

namespace engine {

class RecyclingBlockPool {
public:
    static constexpr bool Recycles();

    explicit RecyclingBlockPool(std::size_t largestPooledBytes);
    ~RecyclingBlockPool();
    RecyclingBlockPool(const RecyclingBlockPool&) = delete;
    RecyclingBlockPool& operator=(const RecyclingBlockPool&) = delete;

    // At least `bytes` at a multiple of `alignment` (a power of two; at least 16 is used), or
    // nullptr when the size cannot be met.
    void* Allocate(std::size_t bytes, std::size_t alignment = 16);
    void Free(void* memory);  // a block of this pool, or nullptr
    // The block moved to one of `bytes`, its contents kept up to the smaller size; nullptr (and
    // the old block untouched) when the size cannot be met. Null memory allocates.
    void* Reallocate(void* memory, std::size_t bytes);
    static std::size_t SizeOf(const void* memory);  // the bytes asked for when it was allocated
    // How often the pool has taken memory from the heap: it grows only when more is in use at
    // once than ever before (or for a block above largestPooledBytes).
    std::size_t HeapAllocations() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

constexpr bool RecyclingBlockPool::Recycles() {
#if __has_include(<memory_resource>)
    return true;
#else
    return false;
#endif
}

}  // namespace engine
