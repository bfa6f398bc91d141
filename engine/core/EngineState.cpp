/*
 * Hands out process-wide slot numbers, each one once, from an atomic counter.
 */
#include "engine/core/EngineState.h"

#include <atomic>

namespace engine {

std::size_t EngineStateTable::NextSlot() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine
