// Entry point of swerve-bench. Allocations are counted by AllocationCounter.cpp.

#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
