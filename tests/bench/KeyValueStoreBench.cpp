// Key-value store costs seen by a frame: reads and writes of the in-memory view, and the end of
// frame commit with nothing pending (every frame) and with a few writes (a frame where coins,
// best score and a name changed).
#include "engine/platform/KeyValueStore.h"

#include <benchmark/benchmark.h>

#include "tests/bench/AllocationCounter.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"

#include <cstdint>

namespace {

// A store in a new temporary folder, removed with the folder afterwards.
class BenchStore {
public:
    engine::KeyValueStore& Store() { return store_; }

private:
    engine::testing::TemporaryFolder folder_;  // declared first: removed after the store is closed
    engine::KeyValueStore store_{folder_.File("store.sqlite")};
};

void BM_KeyValueStoreGetInt(benchmark::State& state) {
    BenchStore bench;
    bench.Store().SetInt("VANTRY_COINS", 150);
    for (auto _ : state) benchmark::DoNotOptimize(bench.Store().GetInt("VANTRY_COINS"));
}
BENCHMARK(BM_KeyValueStoreGetInt);

void BM_KeyValueStoreSetInt(benchmark::State& state) {
    BenchStore bench;
    bench.Store().SetInt("VANTRY_COINS", 0);
    bench.Store().CommitPending();
    std::int32_t coins = 0;
    for (auto _ : state) bench.Store().SetInt("VANTRY_COINS", ++coins);  // the key stays pending after the first
}
BENCHMARK(BM_KeyValueStoreSetInt);

void BM_KeyValueStoreCommitPendingWithNothingPending(benchmark::State& state) {
    BenchStore bench;
    for (auto _ : state) bench.Store().CommitPending();
}
BENCHMARK(BM_KeyValueStoreCommitPendingWithNothingPending);

void BM_KeyValueStoreCommitPendingOfAFrameWithThreeWrites(benchmark::State& state) {
    BenchStore bench;
    std::int32_t frame = 0;
    const std::uint64_t allocationsBefore = ::bench::AllocationCount();
    for (auto _ : state) {
        ++frame;
        bench.Store().SetInt("VANTRY_COINS", frame);
        bench.Store().SetInt("BESTSCORE", frame / 2);
        bench.Store().SetString("RARIDEZ_SAVED_USERNAME", frame % 2 == 0 ? "Ana" : "Bo");
        bench.Store().CommitPending();
    }
    // Through operator new only: SQLite's own malloc calls are not counted here.
    state.counters["allocs/commit"] =
        static_cast<double>(::bench::AllocationCount() - allocationsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_KeyValueStoreCommitPendingOfAFrameWithThreeWrites)->Unit(benchmark::kMicrosecond);

}  // namespace
