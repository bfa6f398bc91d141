/*
 * Hands out blocks that can be freed by address alone. Allocate takes the wanted size plus one
 * alignment unit from State, writes a BlockRecord at the end of that leading space and returns the
 * address just after it. Free, Reallocate and SizeOf step back to the record to learn the block's
 * start, size and alignment. State hides the source of the blocks: a standard pool resource
 * drawing on a counted heap behind one mutex, or aligned_alloc where <memory_resource> is lacking.
 */
#include "engine/core/RecyclingBlockPool.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#if __has_include(<memory_resource>)
#include <memory_resource>
#endif

namespace engine {

namespace {
// Just before every address handed out; the alignment is also the distance from the block's
// start to that address.
struct BlockRecord {
    std::size_t blockBytes;
    std::size_t alignment;
};
constexpr std::size_t kLeastAlignment = 16;
static_assert(sizeof(BlockRecord) <= kLeastAlignment);

// Needs a non-null address that came from Allocate, since whatever bytes lie before it are read as
// the record.
const BlockRecord& RecordOf(const void* memory) { return *(static_cast<const BlockRecord*>(memory) - 1); }
}  // namespace

#if __has_include(<memory_resource>)
namespace {
// The heap, counting what the pool takes from it.
class CountingHeap final : public std::pmr::memory_resource {
public:
    std::size_t taken = 0;

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        // Only the pool's own requests arrive here, so a block served from memory it already holds
        // leaves the count alone.
        ++taken;
        return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    }
    void do_deallocate(void* block, std::size_t bytes, std::size_t alignment) override {
        std::pmr::new_delete_resource()->deallocate(block, bytes, alignment);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};
}  // namespace
#endif

struct RecyclingBlockPool::State {
#if __has_include(<memory_resource>)
    // The 0 leaves the number of blocks per chunk to the library's default.
    explicit State(std::size_t largestPooledBytes) : blocks(std::pmr::pool_options{0, largestPooledBytes}, &heap) {}
    std::mutex mutex;
    CountingHeap heap;  // declared before the pool that uses it
    // Does no locking itself, so every use must hold the mutex.
    std::pmr::unsynchronized_pool_resource blocks;

    std::size_t HeapAllocations() {
        const std::lock_guard<std::mutex> lock(mutex);
        return heap.taken;
    }

    void* Take(std::size_t bytes, std::size_t alignment) {
        const std::lock_guard<std::mutex> lock(mutex);
        return blocks.allocate(bytes, alignment);
    }
    void Give(void* block, std::size_t bytes, std::size_t alignment) {
        const std::lock_guard<std::mutex> lock(mutex);
        blocks.deallocate(block, bytes, alignment);
    }
#else
    // Every block straight from the heap and back.
    explicit State(std::size_t) {}
    std::size_t taken = 0;
    std::size_t HeapAllocations() { return taken; }
    void* Take(std::size_t bytes, std::size_t alignment) {
        // Rounds the size up to a multiple of the alignment, as aligned_alloc expects: 116 bytes
        // at 16 become 128.
        void* block = std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
        // Throws as the pool resource does, so the one catch in Allocate serves both versions.
        if (block == nullptr) throw std::bad_alloc();
        ++taken;
        return block;
    }
    void Give(void* block, std::size_t, std::size_t) { std::free(block); }
#endif
};

RecyclingBlockPool::RecyclingBlockPool(std::size_t largestPooledBytes)
    : state_(std::make_unique<State>(largestPooledBytes)) {}

// Defined here because unique_ptr needs the complete State to delete it.
RecyclingBlockPool::~RecyclingBlockPool() = default;

void* RecyclingBlockPool::Allocate(std::size_t bytes, std::size_t alignment) {
    const std::size_t align = std::max(kLeastAlignment, alignment);
    if ((align & (align - 1)) != 0 || bytes > SIZE_MAX / 2 - align) return nullptr;
    // A whole alignment unit goes in front, not just the record's size, so that the returned
    // address stays aligned: 100 bytes at 64 take 164.
    const std::size_t blockBytes = bytes + align;
    std::byte* block = nullptr;
    try {
        block = static_cast<std::byte*>(state_->Take(blockBytes, align));
    } catch (const std::bad_alloc&) {
        return nullptr;  // the hooks report failure by a null address
    }
    std::byte* memory = block + align;
    *(reinterpret_cast<BlockRecord*>(memory) - 1) = BlockRecord{blockBytes, align};
    return memory;
}

void RecyclingBlockPool::Free(void* memory) {
    if (memory == nullptr) return;
    // Copied, not referenced: the record lies inside the block that Give hands back.
    const BlockRecord record = RecordOf(memory);
    assert(record.alignment >= kLeastAlignment && record.blockBytes > record.alignment &&
           "RecyclingBlockPool: freed a block it did not hand out");
    state_->Give(static_cast<std::byte*>(memory) - record.alignment, record.blockBytes, record.alignment);
}

void* RecyclingBlockPool::Reallocate(void* memory, std::size_t bytes) {
    if (memory == nullptr) return Allocate(bytes);
    // Carries over the old alignment, which the caller does not pass again.
    void* moved = Allocate(bytes, RecordOf(memory).alignment);
    if (moved == nullptr) return nullptr;
    std::memcpy(moved, memory, std::min(bytes, SizeOf(memory)));
    Free(memory);
    return moved;
}

std::size_t RecyclingBlockPool::HeapAllocations() const { return state_->HeapAllocations(); }

std::size_t RecyclingBlockPool::SizeOf(const void* memory) {
    if (memory == nullptr) return 0;
    const BlockRecord& record = RecordOf(memory);
    return record.blockBytes - record.alignment;
}

}  // namespace engine
