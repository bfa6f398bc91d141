// What generating the game's content adds to start-up: every model and sound made from
// nothing (the cache cleared before each run), with the size of what was made as counters.

#include <benchmark/benchmark.h>

#include "content/assets/AssetOverrides.h"
#include "content/assets/GameAssets.h"

namespace {

void BM_GenerateAllContent(benchmark::State& state) {
    content::assets::SetAssetsFolder("/nonexistent-swerve-assets");  // generated, never loaded
    content::assets::Footprint footprint;
    for (auto _ : state) {
        content::assets::ClearCache();
        footprint = content::assets::LoadEverything();
        benchmark::DoNotOptimize(footprint);
    }
    state.counters["meshes"] = static_cast<double>(footprint.meshCount);
    state.counters["triangles"] = static_cast<double>(footprint.triangleCount);
    state.counters["meshKiB"] = static_cast<double>(footprint.meshBytes) / 1024.0;
    state.counters["clips"] = static_cast<double>(footprint.clipCount);
    state.counters["clipKiB"] = static_cast<double>(footprint.clipBytes) / 1024.0;
    content::assets::SetAssetsFolder({});
}
BENCHMARK(BM_GenerateAllContent)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
