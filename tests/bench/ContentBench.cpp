// What generating the game's content adds to start-up: every model and sound made from
// nothing (the cache cleared before each run), with the size of what was made as counters.

#include <benchmark/benchmark.h>

#include "content/art/UiIconArt.h"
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

// The interface's pictures as content/UiSprites makes them once per program: every icon at
// 128 x 128 and the raised button.
void BM_GenerateUiPictures(benchmark::State& state) {
    using content::art::UiIcon;
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (int icon = 0; icon <= static_cast<int>(UiIcon::Coin); ++icon) {
            bytes += content::art::MakeIconTexture(static_cast<UiIcon>(icon), 128)->Pixels().size();
        }
        bytes += content::art::MakeRaisedButtonTexture(96, 32.0f, 10.0f)->Pixels().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["textureKiB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_GenerateUiPictures)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
