#pragma once
// Heap allocations made through operator new since the benchmark binary started. The bench
// binary replaces the global operator new to count them (see BenchMain.cpp).

#include <cstdint>

namespace bench {
std::uint64_t AllocationCount();
}  // namespace bench
