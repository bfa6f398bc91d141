#include "engine/platform/SqliteMemory.h"

#include <sqlite3.h>

#include <climits>
#include <cstddef>

#include "engine/core/RecyclingBlockPool.h"

namespace engine {

namespace {

// Pages (4 KiB and their header) included, so that a transaction's page buffers are reused.
constexpr std::size_t kLargestPooledBytes = 64 * 1024;

RecyclingBlockPool& Pool() {
    // Never destroyed: SQLite may free memory after main returns.
    static RecyclingBlockPool* pool = new RecyclingBlockPool(kLargestPooledBytes);
    return *pool;
}

void* Allocate(int bytes) { return bytes > 0 ? Pool().Allocate(static_cast<std::size_t>(bytes)) : nullptr; }
void Free(void* memory) { Pool().Free(memory); }
void* Reallocate(void* memory, int bytes) {
    return bytes > 0 ? Pool().Reallocate(memory, static_cast<std::size_t>(bytes)) : nullptr;
}
int SizeOf(void* memory) {
    const std::size_t bytes = RecyclingBlockPool::SizeOf(memory);
    return bytes > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(bytes);
}
int RoundUp(int bytes) { return bytes > INT_MAX - 7 ? bytes : (bytes + 7) & ~7; }  // SQLite's 8-byte grain
int Start(void*) { return SQLITE_OK; }
void Stop(void*) {}

}  // namespace

bool UsePooledSqliteMemory() {
    static const bool installed = [] {
        if (!RecyclingBlockPool::Recycles()) return false;
        static const sqlite3_mem_methods methods{Allocate, Free, Reallocate, SizeOf, RoundUp, Start, Stop, nullptr};
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
    }();
    return installed;
}

}  // namespace engine
