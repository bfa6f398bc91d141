// Single frames that stand out of the game on screen (SDL's offscreen driver, Mesa's software GL,
// 540 x 960, vsync and frame limiter off), side by side in one run:
//   - the frames in which the desert and then the snow first appear: autoplay with an environment
//     change every few points, reporting the most heap allocations (operator new) of one frame
//     and the worst frame time against the median;
//   - the frame of a crash screenshot: its time against a plain frame's, and what reading the
//     frame back and encoding it as PNG cost when both are done in one frame.
// Targets: no frame of play with more than a few dozen allocations, and a capture frame within a
// few milliseconds of a plain one.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "apps/swerve/GameStartup.h"
#include "engine/core/Random.h"
#include "engine/platform/PngCodec.h"
#include "engine/platform/ScreenCapture.h"
#include "game/flow/GameManager.h"
#include "game/world/RoadBuilder.h"
#include "game/services/ScoreManager.h"
#include "game/services/ServicesManager.h"
#include "game/services/ShareManager.h"
#include "tests/bench/AllocationCounter.h"
#include "tests/bench/OfflineBenchFolder.h"

namespace {

constexpr int kWarmUpFrames = 120;
constexpr int kPointsPerEnvironment = 4;  // the game's is 30: the desert at 4, the snow at 8
constexpr int kEnvironmentFrames = 900;   // 15 s of play: both first appearances and more
constexpr int kCaptures = 20;

std::filesystem::path BenchFolder() {
    static const std::filesystem::path folder = MakeOfflineBenchFolder("swerve-bench-hitch");
    return folder;
}

std::unique_ptr<swerve::Game> StartGameplay(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    swerve::GameOptions options;
    options.sceneName = "Gameplay";
    options.autoplay = true;
    options.dataFolder = BenchFolder() / "data";
    options.cacheFolder = BenchFolder() / "cache";
    options.leaderboardConfig = BenchFolder() / "leaderboard.json";
    options.vsync = false;
    options.limitFrameRate = false;
    std::string error;
    auto game = swerve::Game::Start(options, &error);
    if (!game) state.SkipWithError(error.c_str());
    // The same traffic every run: the game engine's tick source, read from its first frame on.
    if (game) engine::Random::SetTickSourceForTesting([] { return std::int32_t{20261223}; });
    return game;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void BM_Hitch_FirstDesertAndSnowFrames(benchmark::State& state) {
    auto game = StartGameplay(state);
    if (!game) return;
    auto quickEnvironments = [] {
        // Set again every frame: a restart after a crash brings a new game controller.
        GameManager* controller = GameManager::Instance();
        if (auto* road = controller != nullptr ? dynamic_cast<RoadBuilder*>(controller->road.Get()) : nullptr) {
            road->survivingTime = kPointsPerEnvironment;
        }
    };
    for (int i = 0; i < kWarmUpFrames; ++i) {
        quickEnvironments();
        game->RunFrames(1);
    }
    std::vector<double> frameMilliseconds;
    std::uint64_t mostAllocations = 0;
    int environmentChanges = 0;
    for (auto _ : state) {
        int environment = -1;
        for (int frame = 0; frame < kEnvironmentFrames; ++frame) {
            quickEnvironments();
            const std::uint64_t allocationsBefore = bench::AllocationCount();
            const auto start = std::chrono::steady_clock::now();
            game->RunFrames(1);
            frameMilliseconds.push_back(MillisecondsSince(start));
            mostAllocations = std::max(mostAllocations, bench::AllocationCount() - allocationsBefore);
            VantryGames::ServicesManager* services = VantryGames::ServicesManager::Instance();
            const VantryGames::ScoreManager* score = services != nullptr ? services->ScoreManager() : nullptr;
            const int now = score != nullptr ? score->Score() / kPointsPerEnvironment : environment;
            if (environment >= 0 && now != environment) ++environmentChanges;
            environment = now;
        }
    }
    state.counters["allocs_worst_frame"] = static_cast<double>(mostAllocations);
    state.counters["median_ms"] = Median(frameMilliseconds);
    state.counters["max_ms"] = *std::max_element(frameMilliseconds.begin(), frameMilliseconds.end());
    state.counters["environment_changes"] = environmentChanges;
}
BENCHMARK(BM_Hitch_FirstDesertAndSnowFrames)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Hitch_CrashScreenshotFrame(benchmark::State& state) {
    auto game = StartGameplay(state);
    if (!game) return;
    game->RunFrames(kWarmUpFrames);
    std::vector<double> plainMilliseconds;
    std::vector<double> captureMilliseconds;
    std::vector<double> readBackMilliseconds;
    std::vector<double> encodeMilliseconds;
    for (auto _ : state) {
        for (int i = 0; i < kCaptures; ++i) {
            auto start = std::chrono::steady_clock::now();
            game->RunFrames(1);
            plainMilliseconds.push_back(MillisecondsSince(start));

            VantryGames::ServicesManager* services = VantryGames::ServicesManager::Instance();
            VantryGames::ShareManager* share = services != nullptr ? services->ShareManager() : nullptr;
            if (share == nullptr) {
                state.SkipWithError("no share service in the gameplay scene");
                return;
            }
            start = std::chrono::steady_clock::now();
            share->CreateScreenshot();
            game->RunFrames(1);
            captureMilliseconds.push_back(MillisecondsSince(start));
            game->RunFrames(2);
            (void)share->LoadScreenshot();  // the file is whole before the next capture

            // What the capture frame did when it encoded in the frame.
            start = std::chrono::steady_clock::now();
            const engine::RgbImage frame = engine::ReadScreenPixels();
            readBackMilliseconds.push_back(MillisecondsSince(start));
            start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(engine::EncodePngRgb(frame));
            encodeMilliseconds.push_back(MillisecondsSince(start));
        }
    }
    state.counters["plain_frame_median_ms"] = Median(plainMilliseconds);
    state.counters["capture_frame_median_ms"] = Median(captureMilliseconds);
    state.counters["capture_frame_max_ms"] = *std::max_element(captureMilliseconds.begin(), captureMilliseconds.end());
    state.counters["read_back_median_ms"] = Median(readBackMilliseconds);
    state.counters["png_encode_median_ms"] = Median(encodeMilliseconds);
}
BENCHMARK(BM_Hitch_CrashScreenshotFrame)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
