// The whole game on screen under SDL's offscreen driver with Mesa's software GL at 540 x 960,
// side by side in one run:
//   - frame time of the gameplay scene with the autoplay driver against the same game showing
//     the "Empty" scene (clear and present only): median, 99th percentile and worst frame after
//     warm-up, the gameplay/empty ratio of the medians, and the most draw calls of a frame;
//   - heap allocations per frame at malloc level (AllocationCounter.h): the engine's and game's
//     over every measured frame (restarts' scene loads included), over the frames of steady play
//     (playing before and after the frame), the same without the frames where a pool grew, and
//     every thread's, the GL driver's included;
//   - process start to the first presented frame of the swerve binary against the bare SDL2 +
//     GL ES program (bare/BareSdlGlProgram.cpp), both spawned in turn, median of each;
//   - peak resident memory of the binary playing autoplay against it showing the empty scene
//     and against the bare program, at a first start (the driver's shader cache empty: every
//     shader compiled, what a player's first start costs) and at the start after it (the
//     driver reads back what the first one stored).
// Vsync and the frame limiter are off in-process, so the frame times are the frame's cost.
// Targets: gameplay median at most 2 ms above the empty one on this machine's cores and at most
// 4 ms on two (run it under taskset -c 0,1 too), no frame over 50 ms after warm-up, at most 60
// draw calls, first frame within 2 x the bare program's, at most 40 MiB above the bare program,
// no allocation of the engine and game in a frame of steady play.
// The machine's other load stretches the medians; cpu_mean_ms moves less with it.
// SWERVE_BENCH_ALLOCATION_STACKS=N prints the stacks of the first N allocations the engine and
// game make in frames that begin in play (AllocationCounter.h), to find where they come from.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/swerve/GameStartup.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/physics/BulletMemory.h"
#include "engine/render/gl/GlRenderer.h"
#include "game/flow/GameManager.h"
#include "game/services/ObjectPool.h"
#include "tests/bench/AllocationCounter.h"
#include "tests/bench/OfflineBenchFolder.h"
#include "tests/support/FrameClockTick.h"

extern char** environ;

namespace {

// Each frame is 1/60 s of game time, however long it takes to draw.
constexpr int kWarmUpFrames = 180;     // boot of the run: Play, speed ramp, first pools filled
constexpr int kMeasuredFrames = 3000;  // 50 s of play: a change of environment and crashes included

double emptyMedianMilliseconds = 0.0;

std::filesystem::path BenchFolder() {
    static const std::filesystem::path folder = MakeOfflineBenchFolder("swerve-bench-game");
    return folder;
}

std::unique_ptr<swerve::Game> StartGame(const std::string& scene, bool autoplay, std::string& error) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    swerve::GameOptions options;
    options.sceneName = scene;
    options.autoplay = autoplay;
    options.dataFolder = BenchFolder() / "data";
    options.cacheFolder = BenchFolder() / "cache";
    options.leaderboardConfig = BenchFolder() / "leaderboard.json";
    options.vsync = false;
    options.limitFrameRate = false;
    std::unique_ptr<swerve::Game> game = swerve::Game::Start(options, &error);
    // The same traffic every run (the game seeds its generator from the tick count, first in
    // the first frame's start steps), and each frame is 1/60 s of game time: runs are
    // repeatable, so figures compare across changes. The tick source is the game engine's own.
    if (game) engine::Random::SetTickSourceForTesting(&FrameClockTick);
    return game;
}

double Percentile(const std::vector<double>& sorted, double fraction) {
    return sorted[static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1))];
}

double ProcessCpuMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto milliseconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
}

// Moves whenever one of the pools takes a new member: the game's, the routine frames' or
// Bullet's.
std::size_t PoolGrowth() {
    return pool::ClonesMade() + engine::Routine::promise_type::HeapAllocations() +
           engine::physics_detail::PooledBulletMemoryHeapAllocations();
}

// Runs the warm-up, then one frame per iteration; returns the median.
double TimeGameFrames(benchmark::State& state, const std::string& scene, bool autoplay) {
    std::string error;
    auto game = StartGame(scene, autoplay, error);
    if (!game) {
        state.SkipWithError(error.c_str());
        return 0.0;
    }
    game->RunFrames(kWarmUpFrames);
    std::vector<double> frameMilliseconds;
    frameMilliseconds.reserve(kMeasuredFrames);
    int mostDrawCalls = 0;
    double triangles = 0.0;
    double waitedMilliseconds = 0.0;
    const std::uint64_t allocationsBefore = bench::AllocationCount();
    const double cpuBefore = ProcessCpuMilliseconds();
    const std::uint64_t allAllocationsBefore = bench::AllAllocationCount();
    std::uint64_t steadyFrames = 0;
    std::uint64_t steadyAllocations = 0;
    std::uint64_t steadyFramesPoolsGrew = 0;
    std::uint64_t steadyAllocationsPoolsAside = 0;
    auto playing = [] { return GameManager::Instance() != nullptr && GameManager::Instance()->GameState() == GameState::Playing; };
    const char* stacksAsked = std::getenv("SWERVE_BENCH_ALLOCATION_STACKS");
    std::uint64_t stacksLeft = stacksAsked != nullptr ? std::strtoull(stacksAsked, nullptr, 10) : 0;
    // Steady frames of the run the measurement starts in, and of the runs after its restarts.
    const engine::Ref<GameManager> firstController(GameManager::Instance());  // reads empty once it is gone
    std::uint64_t steadyFramesFirstRun = 0;
    std::uint64_t steadyAllocationsFirstRun = 0;
    int frame = 0;
    for (auto _ : state) {
        const bool playingBefore = playing();
        const std::uint64_t frameAllocationsBefore = bench::AllocationCount();
        const std::size_t poolsBefore = PoolGrowth();
        if (playingBefore && stacksLeft > 0) {
            std::fprintf(stderr, "--- measured frame %d\n", frame);
            bench::PrintStacksOfNextAllocations(static_cast<int>(std::min<std::uint64_t>(stacksLeft, 1000)));
        }
        const auto start = std::chrono::steady_clock::now();
        game->RunFrames(1);
        ++frame;
        if (stacksLeft > 0) {
            bench::PrintStacksOfNextAllocations(0);
            stacksLeft -= std::min(stacksLeft, playingBefore ? bench::AllocationCount() - frameAllocationsBefore : 0);
        }
        if (playingBefore && playing()) {
            ++steadyFrames;
            steadyAllocations += bench::AllocationCount() - frameAllocationsBefore;
            if (firstController && firstController.Get() == GameManager::Instance()) {
                ++steadyFramesFirstRun;
                steadyAllocationsFirstRun += bench::AllocationCount() - frameAllocationsBefore;
            }
            if (PoolGrowth() != poolsBefore) {
                ++steadyFramesPoolsGrew;
            } else {
                steadyAllocationsPoolsAside += bench::AllocationCount() - frameAllocationsBefore;
            }
        }
        frameMilliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        const engine::RenderFrameStats& drawn = game->Renderer()->LastFrameStats();
        mostDrawCalls = std::max(mostDrawCalls, drawn.drawCalls);
        triangles += static_cast<double>(drawn.triangles);
        waitedMilliseconds += drawn.waitedForPreviousFrameMilliseconds;
    }
    const double cpuMilliseconds = ProcessCpuMilliseconds() - cpuBefore;
    const auto allocations = static_cast<double>(bench::AllocationCount() - allocationsBefore);
    std::sort(frameMilliseconds.begin(), frameMilliseconds.end());
    state.counters["allocs/frame"] = allocations / static_cast<double>(frameMilliseconds.size());
    state.counters["allocs/frame all threads"] =
        static_cast<double>(bench::AllAllocationCount() - allAllocationsBefore) / static_cast<double>(frameMilliseconds.size());
    if (steadyFrames > 0) {
        state.counters["allocs/steady_frame"] = static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames);
        state.counters["steady_frames"] = static_cast<double>(steadyFrames);
        if (steadyFramesFirstRun > 0) {
            state.counters["allocs/steady_frame first run"] =
                static_cast<double>(steadyAllocationsFirstRun) / static_cast<double>(steadyFramesFirstRun);
        }
        if (steadyFrames > steadyFramesFirstRun) {
            state.counters["allocs/steady_frame after restarts"] =
                static_cast<double>(steadyAllocations - steadyAllocationsFirstRun) /
                static_cast<double>(steadyFrames - steadyFramesFirstRun);
        }
        // The same without the frames where a pool took a new member (the first run's pools
        // growing to their peak; a restarted run starts with them full).
        state.counters["steady_frames pools grew"] = static_cast<double>(steadyFramesPoolsGrew);
        if (steadyFrames > steadyFramesPoolsGrew) {
            state.counters["allocs/steady_frame pools aside"] =
                static_cast<double>(steadyAllocationsPoolsAside) / static_cast<double>(steadyFrames - steadyFramesPoolsGrew);
        }
    }
    const double median = Percentile(frameMilliseconds, 0.5);
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = Percentile(frameMilliseconds, 0.99);
    state.counters["max_ms"] = frameMilliseconds.back();
    state.counters["draw_calls_max"] = mostDrawCalls;
    state.counters["triangles_mean"] = triangles / static_cast<double>(frameMilliseconds.size());
    // Of the frame time, how long the CPU waited for the rasteriser to finish the frame before.
    state.counters["waited_mean_ms"] = waitedMilliseconds / static_cast<double>(frameMilliseconds.size());
    // CPU time of every thread, the rasteriser's included: the work a frame gives the machine,
    // which other processes on the same cores stretch less than the wall clock.
    state.counters["cpu_mean_ms"] = cpuMilliseconds / static_cast<double>(frameMilliseconds.size());
    return median;
}

void BM_GameFrame_EmptyScene(benchmark::State& state) {
    emptyMedianMilliseconds = TimeGameFrames(state, swerve::kEmptySceneName, false);
}
BENCHMARK(BM_GameFrame_EmptyScene)->Iterations(kMeasuredFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GameFrame_GameplayAutoplay(benchmark::State& state) {
    const double median = TimeGameFrames(state, "Gameplay", true);
    if (emptyMedianMilliseconds > 0.0) {
        state.counters["above_empty_ms"] = median - emptyMedianMilliseconds;
        state.counters["ratio_to_empty"] = median / emptyMedianMilliseconds;
    }
}
BENCHMARK(BM_GameFrame_GameplayAutoplay)->Iterations(kMeasuredFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- the binary, spawned ---------------------------------------------------------------------

std::int64_t MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct ChildRun {
    bool ok = false;
    std::string output;        // its standard output
    std::int64_t spawnedAtNanoseconds = 0;
    long long peakResidentKiB = 0;  // as the child reported it
    double firstFrameMilliseconds = 0.0;  // spawn to first presented frame, when it said so
};

// shaderCacheFolder: where Mesa keeps its shader cache for this start; empty for its default
// (shared with every other GL program of the user, so as warm as they left it).
ChildRun RunBinary(const char* binary, std::vector<std::string> arguments, const std::filesystem::path& shaderCacheFolder = {}) {
    ChildRun run;
    std::vector<std::string> all{binary};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SWERVE_REPORT_FIGURES", "1", 1);
    // The child's own environment: this process's GL driver keeps reading its own.
    const std::string cacheVariable = "MESA_SHADER_CACHE_DIR=";
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (shaderCacheFolder.empty() || std::strncmp(*entry, cacheVariable.c_str(), cacheVariable.size()) != 0) {
            environment.emplace_back(*entry);
        }
    }
    if (!shaderCacheFolder.empty()) environment.push_back(cacheVariable + shaderCacheFolder.string());
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    run.spawnedAtNanoseconds = MonotonicNanoseconds();
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    unsetenv("SWERVE_REPORT_FIGURES");
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return run;
    }
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof(buffer))) > 0;) run.output.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child) return run;
    // Not the child's rusage: until it execs, the child's pages are this process's.
    if (const auto at = run.output.find("peak resident memory "); at != std::string::npos) {
        run.peakResidentKiB = std::atoll(run.output.c_str() + at + 21);
    }
    if (const auto at = run.output.find("first frame presented at monotonic "); at != std::string::npos) {
        const long long presented = std::atoll(run.output.c_str() + at + 35);
        run.firstFrameMilliseconds = static_cast<double>(presented - run.spawnedAtNanoseconds) / 1e6;
    }
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.peakResidentKiB > 0;
    return run;
}

ChildRun RunGameBinary(std::vector<std::string> arguments, const std::filesystem::path& shaderCacheFolder = {}) {
    arguments.insert(arguments.end(), {"--data-dir", (BenchFolder() / "child-data").string(), "--config",
                                       (BenchFolder() / "leaderboard.json").string()});
    return RunBinary(SWERVE_GAME_BINARY, std::move(arguments), shaderCacheFolder);
}

ChildRun RunBareProgram(int frames, const std::filesystem::path& shaderCacheFolder = {}) {
    return RunBinary(SWERVE_BARE_GL_BINARY, {"--frames", std::to_string(frames)}, shaderCacheFolder);
}

// An empty folder for a driver's shader cache, new at each call.
std::filesystem::path FreshShaderCacheFolder() {
    static int made = 0;
    const std::filesystem::path folder = BenchFolder() / ("shader-cache-" + std::to_string(++made));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// The game and the bare program start in turn, so both meet the same state of the machine
// (file cache, load); each iteration is one start of each.
void BM_GameProcess_StartToFirstPresentedFrame(benchmark::State& state) {
    std::vector<double> game;
    std::vector<double> bare;
    for (auto _ : state) {
        const ChildRun bareRun = RunBareProgram(1);
        const ChildRun gameRun = RunGameBinary({"--frames", "2"});
        if (!bareRun.ok || bareRun.firstFrameMilliseconds <= 0.0) {
            state.SkipWithError(("the bare GL program did not present a frame (is a GL driver there?): " + bareRun.output).c_str());
            return;
        }
        if (!gameRun.ok || gameRun.firstFrameMilliseconds <= 0.0) {
            state.SkipWithError(("the swerve binary did not present a frame (is a GL driver there?): " + gameRun.output).c_str());
            return;
        }
        bare.push_back(bareRun.firstFrameMilliseconds);
        game.push_back(gameRun.firstFrameMilliseconds);
    }
    std::sort(game.begin(), game.end());
    std::sort(bare.begin(), bare.end());
    state.counters["median_ms"] = Percentile(game, 0.5);
    state.counters["max_ms"] = game.back();
    state.counters["bare_median_ms"] = Percentile(bare, 0.5);
    state.counters["ratio_to_bare"] = Percentile(game, 0.5) / Percentile(bare, 0.5);
}
BENCHMARK(BM_GameProcess_StartToFirstPresentedFrame)->Iterations(12)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each program starts twice on a shader cache of its own: first on an empty one (a player's
// first start, what the figures without "warm" are), then on what that start stored. The
// driver's cache changes the figure by several MiB: a cold start compiles every shader.
void BM_GameProcess_PeakResidentMemory(benchmark::State& state) {
    constexpr int kFrames = 600;
    struct Starts {
        ChildRun cold;
        ChildRun warm;
        bool Ok() const { return cold.ok && warm.ok; }
    };
    auto startTwice = [](const std::function<ChildRun(const std::filesystem::path&)>& start) {
        const std::filesystem::path cache = FreshShaderCacheFolder();
        Starts starts;
        starts.cold = start(cache);
        starts.warm = start(cache);
        std::filesystem::remove_all(cache);
        return starts;
    };
    Starts bare;
    Starts empty;
    Starts gameplay;
    for (auto _ : state) {
        bare = startTwice([&](const std::filesystem::path& cache) { return RunBareProgram(kFrames, cache); });
        empty = startTwice([&](const std::filesystem::path& cache) {
            return RunGameBinary({"--scene", swerve::kEmptySceneName, "--frames", std::to_string(kFrames)}, cache);
        });
        gameplay = startTwice([&](const std::filesystem::path& cache) {
            return RunGameBinary({"--scene", "Gameplay", "--autoplay", "--frames", std::to_string(kFrames)}, cache);
        });
    }
    if (!bare.Ok() || !empty.Ok() || !gameplay.Ok()) {
        state.SkipWithError("the swerve binary or the bare GL program failed to run");
        return;
    }
    auto mebibytes = [](long long kibibytes) { return static_cast<double>(kibibytes) / 1024.0; };
    state.counters["bare_MiB"] = mebibytes(bare.cold.peakResidentKiB);
    state.counters["empty_MiB"] = mebibytes(empty.cold.peakResidentKiB);
    state.counters["gameplay_MiB"] = mebibytes(gameplay.cold.peakResidentKiB);
    state.counters["above_empty_MiB"] = mebibytes(gameplay.cold.peakResidentKiB - empty.cold.peakResidentKiB);
    state.counters["above_bare_MiB"] = mebibytes(gameplay.cold.peakResidentKiB - bare.cold.peakResidentKiB);
    state.counters["gameplay_warm_MiB"] = mebibytes(gameplay.warm.peakResidentKiB);
    state.counters["above_bare_warm_MiB"] = mebibytes(gameplay.warm.peakResidentKiB - bare.warm.peakResidentKiB);
}
BENCHMARK(BM_GameProcess_PeakResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
