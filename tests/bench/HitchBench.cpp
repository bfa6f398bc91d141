// Single frames that stand out of the game on screen (SDL's offscreen driver, Mesa's software GL,
// 540 x 960, vsync and frame limiter off), side by side in one run:
//   - the frames in which the desert and then the snow first appear: autoplay with an environment
//     change every few points, reporting the most heap allocations (counted at malloc level) of one frame
//     and the worst frame time against the median;
//   - the frame of a crash screenshot: its time against a plain frame's (and the worst of the two
//     frames after it, which take its pixels), and what reading the frame back and encoding it
//     as PNG cost when both are done in one frame;
//   - ten minutes of autoplay (36,000 frames of 1/60 s of game time) through the three
//     environments, crashes and restarts: the frames whose own work, the main thread's CPU time
//     (engine, game and what the GL driver does on that thread; its waits for the rasteriser
//     sleep and are not counted, nor is time the machine gives other processes), exceeds twice
//     the median (and, less stretched by the machine's other load, twice the median of the two
//     seconds around the frame); the worst own work, the worst wall-clock frame, and the
//     allocations of each. Restarts' scene loads are frames like any other and are counted.
//     The ten minutes are played twice, alike frame for frame: a frame whose lesser own work of
//     the two is over twice that series' median stands out by the game's doing, not the machine's.
//   - restarts as the Restart button makes them: the load frame's and the next frames' own work
//     and allocations (SWERVE_BENCH_RESTART_STACKS prints the stacks of the last restart's).
// Targets: no frame of play with more than a few dozen allocations, a capture frame within a
// few milliseconds of a plain one, and no frame over twice the median's own work in ten minutes.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "apps/swerve/GameStartup.h"
#include "content/GameplayLayout.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/PngCodec.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/render/gl/GlRenderer.h"
#include "game/flow/GameManager.h"
#include "game/screens/AutoplayDriver.h"
#include "game/world/RoadBuilder.h"
#include "game/services/ScoreManager.h"
#include "game/services/ServicesManager.h"
#include "game/services/ShareManager.h"
#include "tests/bench/AllocationCounter.h"
#include "tests/bench/OfflineBenchFolder.h"
#include "tests/support/FrameClockTick.h"

namespace {

constexpr int kWarmUpFrames = 120;
constexpr int kPointsPerEnvironment = 4;  // the game's is 30: the desert at 4, the snow at 8
constexpr int kEnvironmentFrames = 900;   // 15 s of play: both first appearances and more
constexpr int kCaptures = 20;
constexpr int kTenMinutesFrames = 36000;
// The ten-minute run must crash and restart whatever the driver's luck with the traffic: after
// this long in a run the driver stops looking ahead, so the run ends in the cars.
constexpr int kCarefulFramesPerRun = 1200;
constexpr std::size_t kLocalMedianFrames = 60;  // either side: the two seconds around a frame

std::filesystem::path BenchFolder() {
    static const std::filesystem::path folder = MakeOfflineBenchFolder("swerve-bench-hitch");
    return folder;
}

// dataFolderName: a fresh one starts the game as on its first start.
std::unique_ptr<swerve::Game> StartGameplay(benchmark::State& state, const std::string& dataFolderName = "data") {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    swerve::GameOptions options;
    options.sceneName = "Gameplay";
    options.autoplay = true;
    options.dataFolder = BenchFolder() / dataFolderName;
    options.cacheFolder = BenchFolder() / "cache";
    options.leaderboardConfig = BenchFolder() / "leaderboard.json";
    options.vsync = false;
    options.limitFrameRate = false;
    std::string error;
    auto game = swerve::Game::Start(options, &error);
    if (!game) state.SkipWithError(error.c_str());
    // The same traffic every run: the game engine's tick source, read from its first frame on.
    if (game) engine::Random::SetTickSourceForTesting(&FrameClockTick);
    return game;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The autoplay's runs last about a quarter of a minute, far from the 30 points the desert needs
// and the 60 of the snow: environments change every kPointsPerEnvironment points. Set again every
// frame, as a restart after a crash brings a new game controller and road.
void QuickEnvironments() {
    GameManager* controller = GameManager::Instance();
    if (auto* road = controller != nullptr ? dynamic_cast<RoadBuilder*>(controller->road.Get()) : nullptr) {
        road->survivingTime = kPointsPerEnvironment;
    }
}

void BM_Hitch_FirstDesertAndSnowFrames(benchmark::State& state) {
    auto game = StartGameplay(state);
    if (!game) return;
    for (int i = 0; i < kWarmUpFrames; ++i) {
        QuickEnvironments();
        game->RunFrames(1);
    }
    std::vector<double> frameMilliseconds;
    std::uint64_t mostAllocations = 0;
    int environmentChanges = 0;
    for (auto _ : state) {
        int environment = -1;
        for (int frame = 0; frame < kEnvironmentFrames; ++frame) {
            QuickEnvironments();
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
    std::vector<double> afterCaptureMilliseconds;  // the two frames after each capture's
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
            // The pixels arrive in one of these: the frame that takes them pays for the copy.
            for (int after = 0; after < 2; ++after) {
                start = std::chrono::steady_clock::now();
                game->RunFrames(1);
                afterCaptureMilliseconds.push_back(MillisecondsSince(start));
            }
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
    state.counters["after_capture_frames_max_ms"] = *std::max_element(afterCaptureMilliseconds.begin(), afterCaptureMilliseconds.end());
    state.counters["read_back_median_ms"] = Median(readBackMilliseconds);
    state.counters["png_encode_median_ms"] = Median(encodeMilliseconds);
}
BENCHMARK(BM_Hitch_CrashScreenshotFrame)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- ten minutes of autoplay -----------------------------------------------------------------

double ThreadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct LongRunFrame {
    int index = 0;
    double ownMilliseconds = 0.0;   // main thread's CPU time
    double wallMilliseconds = 0.0;
    std::uint64_t allocations = 0;  // AllocationCount(): engine's and game's
    int meshesUploaded = 0;
    double waitedMilliseconds = 0.0;  // for the rasteriser's previous frame: asleep, not own work
    // What the frame had to do: the GL driver shades vertices and bins triangles on this thread.
    std::int64_t triangles = 0;
    int particles = 0;
    std::size_t bodies = 0;  // in the physics world
    bool sceneLoaded = false;       // the frame ended with a scene load (a restart)
    bool crashed = false;           // the run ended in this frame
    bool environmentChanged = false;
    GameState state = GameState::GameOver;  // at the frame's end
    std::int64_t startNanoseconds = 0;      // CLOCK_MONOTONIC, as perf record -k CLOCK_MONOTONIC stamps samples
    std::int64_t endNanoseconds = 0;
};

std::int64_t MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

const char* StateName(GameState state) {
    switch (state) {
        case GameState::Prepare: return "title";
        case GameState::Playing: return "playing";
        case GameState::Revive: return "revive";
        case GameState::GameOver: return "game over";
    }
    return "?";
}

std::string Describe(const LongRunFrame& frame) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "frame %d (%s): own %.2f ms, wall %.2f ms (%.2f waiting for the rasteriser), %llu allocations, "
                  "%d meshes uploaded, %lld triangles, %d particles, %zu bodies%s%s%s",
                  frame.index, StateName(frame.state), frame.ownMilliseconds, frame.wallMilliseconds, frame.waitedMilliseconds,
                  static_cast<unsigned long long>(frame.allocations), frame.meshesUploaded,
                  static_cast<long long>(frame.triangles), frame.particles, frame.bodies,
                  frame.sceneLoaded ? ", scene load" : "", frame.crashed ? ", crash" : "",
                  frame.environmentChanged ? ", environment change" : "");
    return line;
}

struct TenMinutes {
    std::vector<LongRunFrame> frames;
    std::vector<bool> environmentsSeen = std::vector<bool>(content::layout::kEnvironmentCount, false);
};

// Ten minutes of autoplay in a game started on a fresh data folder: the same frames each time,
// as the traffic is seeded from the frame count.
bool PlayTenMinutes(benchmark::State& state, const std::string& dataFolderName, TenMinutes& played) {
    auto game = StartGameplay(state, dataFolderName);
    if (!game) return false;
    auto environmentIndex = [] {
        GameManager* controller = GameManager::Instance();
        auto* road = controller != nullptr ? dynamic_cast<RoadBuilder*>(controller->road.Get()) : nullptr;
        return road != nullptr ? road->EnvironmentIndex() : -1;
    };
    for (int i = 0; i < kWarmUpFrames; ++i) {
        QuickEnvironments();
        game->RunFrames(1);
    }
    std::vector<LongRunFrame>& frames = played.frames;
    frames.reserve(kTenMinutesFrames);
    engine::SceneObject* driverObject = engine::SceneObject::Find("AutoplayDriver");
    AutoplayDriver* driver = driverObject != nullptr ? driverObject->GetComponent<AutoplayDriver>() : nullptr;
    if (driver == nullptr) {
        state.SkipWithError("no autoplay driver");
        return false;
    }
    const float lookAheadUnits = driver->lookAheadUnits;
    engine::Ref<GameManager> controller(GameManager::Instance());
    int environment = environmentIndex();
    int framesPlayedThisRun = 0;
    for (int i = 0; i < kTenMinutesFrames; ++i) {
        QuickEnvironments();
        const bool playingBefore = controller && controller->GameState() == GameState::Playing;
        framesPlayedThisRun = playingBefore ? framesPlayedThisRun + 1 : 0;
        driver->lookAheadUnits = framesPlayedThisRun > kCarefulFramesPerRun ? 0.0f : lookAheadUnits;
        LongRunFrame frame;
        frame.index = i;
        const std::uint64_t allocationsBefore = bench::AllocationCount();
        const auto wallStart = std::chrono::steady_clock::now();
        const double ownStart = ThreadCpuMilliseconds();
        frame.startNanoseconds = MonotonicNanoseconds();
        game->RunFrames(1);
        frame.endNanoseconds = MonotonicNanoseconds();
        frame.ownMilliseconds = ThreadCpuMilliseconds() - ownStart;
        frame.wallMilliseconds = MillisecondsSince(wallStart);
        frame.allocations = bench::AllocationCount() - allocationsBefore;
        frame.meshesUploaded = game->Renderer()->LastFrameStats().meshesUploaded;
        frame.waitedMilliseconds = game->Renderer()->LastFrameStats().waitedForPreviousFrameMilliseconds;
        frame.triangles = game->Renderer()->LastFrameStats().triangles;
        frame.particles = game->Renderer()->LastFrameStats().particlesDrawn;
        frame.bodies = engine::PhysicsWorld::Of(engine::Engine::Current()).BodyCount();
        frame.crashed = playingBefore && controller && controller->GameState() != GameState::Playing;
        frame.sceneLoaded = !controller;  // the old scene's controller went with it
        if (frame.sceneLoaded) controller = engine::Ref<GameManager>(GameManager::Instance());
        if (controller) frame.state = controller->GameState();
        const int now = environmentIndex();
        frame.environmentChanged = !frame.sceneLoaded && now != environment;
        environment = now;
        if (now >= 0) played.environmentsSeen[static_cast<std::size_t>(now % content::layout::kEnvironmentCount)] = true;
        frames.push_back(frame);
    }
    return true;
}

// Whether two plays went through the same game: the same crashes and scene loads at the same frames.
bool PlayedAlike(const std::vector<LongRunFrame>& a, const std::vector<LongRunFrame>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].crashed != b[i].crashed || a[i].sceneLoaded != b[i].sceneLoaded || a[i].state != b[i].state) return false;
    }
    return true;
}

void BM_Hitch_TenMinutesOfAutoplay(benchmark::State& state) {
    TenMinutes first;
    TenMinutes second;
    for (auto _ : state) {
        if (!PlayTenMinutes(state, "data-ten-minutes-1", first)) return;
        if (!PlayTenMinutes(state, "data-ten-minutes-2", second)) return;
    }
    const std::vector<LongRunFrame>& frames = first.frames;
    const std::vector<bool>& environmentsSeen = first.environmentsSeen;
    // The machine's noise only ever adds to a frame's time, and it does not come back at the
    // same frame: of two plays of the same frames, the lesser time of each is the game's own.
    const bool alike = PlayedAlike(first.frames, second.frames);
    int overTwiceMedianInBoth = 0;
    double worstInBoth = 0.0;
    if (alike) {
        std::vector<double> lesser;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            lesser.push_back(std::min(first.frames[i].ownMilliseconds, second.frames[i].ownMilliseconds));
        }
        const double lesserMedian = Median(lesser);
        for (std::size_t i = 0; i < lesser.size(); ++i) {
            if (lesser[i] <= 2.0 * lesserMedian) continue;
            ++overTwiceMedianInBoth;
            if (lesser[i] > worstInBoth) worstInBoth = lesser[i];
            std::fprintf(stderr, "over 2 x median in both plays (%.2f ms lesser): %s\n", lesser[i], Describe(frames[i]).c_str());
        }
        // What the frames that stand out had to do, against every frame.
        auto medianOf = [&](auto field, bool onlyOver) {
            std::vector<double> values;
            for (std::size_t i = 0; i < frames.size(); ++i) {
                if (!onlyOver || lesser[i] > 2.0 * lesserMedian) values.push_back(static_cast<double>(field(frames[i])));
            }
            return Median(values);
        };
        auto triangles = [](const LongRunFrame& f) { return f.triangles; };
        auto particles = [](const LongRunFrame& f) { return f.particles; };
        auto bodies = [](const LongRunFrame& f) { return f.bodies; };
        std::fprintf(stderr, "median of the frames over 2 x median in both plays / of all: %.0f / %.0f triangles, %.0f / %.0f particles, %.0f / %.0f bodies\n",
                     medianOf(triangles, true), medianOf(triangles, false), medianOf(particles, true), medianOf(particles, false),
                     medianOf(bodies, true), medianOf(bodies, false));
        state.counters["own_median_both_ms"] = lesserMedian;
    } else {
        std::fprintf(stderr, "the two plays went different ways: no frame-by-frame figure\n");
    }
    state.counters["plays_alike"] = alike ? 1.0 : 0.0;
    state.counters["frames_over_2x_median_own_both_plays"] = overTwiceMedianInBoth;
    state.counters["own_worst_both_plays_ms"] = worstInBoth;

    std::vector<double> own;
    for (const LongRunFrame& frame : frames) own.push_back(frame.ownMilliseconds);
    const double median = Median(own);
    // The machine's other load comes in bursts of seconds that stretch even a thread's CPU time
    // (a shared host); a frame that stands out of the frames around it is one the game made.
    int overTwiceLocalMedian = 0;
    for (std::size_t i = 0; i < own.size(); ++i) {
        const std::size_t from = i > kLocalMedianFrames ? i - kLocalMedianFrames : 0;
        const std::size_t to = std::min(own.size(), i + kLocalMedianFrames + 1);
        if (own[i] > 2.0 * Median(std::vector<double>(own.begin() + from, own.begin() + to))) ++overTwiceLocalMedian;
    }
    int overTwiceMedian = 0, loadsOver = 0, crashes = 0, loads = 0, environmentChanges = 0;
    int overByState[4] = {};
    std::vector<const LongRunFrame*> over;
    for (const LongRunFrame& frame : frames) {
        crashes += frame.crashed ? 1 : 0;
        loads += frame.sceneLoaded ? 1 : 0;
        environmentChanges += frame.environmentChanged ? 1 : 0;
        if (frame.ownMilliseconds > 2.0 * median) {
            ++overTwiceMedian;
            loadsOver += frame.sceneLoaded ? 1 : 0;
            ++overByState[static_cast<int>(frame.state) & 3];
            over.push_back(&frame);
        }
    }
    auto byOwn = [](const LongRunFrame& a, const LongRunFrame& b) { return a.ownMilliseconds < b.ownMilliseconds; };
    auto byWall = [](const LongRunFrame& a, const LongRunFrame& b) { return a.wallMilliseconds < b.wallMilliseconds; };
    const LongRunFrame& worstOwn = *std::max_element(frames.begin(), frames.end(), byOwn);
    const LongRunFrame& worstWall = *std::max_element(frames.begin(), frames.end(), byWall);
    // What the frames over the line did, worst first: the leads to follow.
    std::sort(over.begin(), over.end(), [](const LongRunFrame* a, const LongRunFrame* b) { return a->ownMilliseconds > b->ownMilliseconds; });
    for (std::size_t i = 0; i < over.size() && i < 12; ++i) std::fprintf(stderr, "over 2 x median: %s\n", Describe(*over[i]).c_str());
    std::fprintf(stderr, "worst wall clock: %s\n", Describe(worstWall).c_str());
    // With SWERVE_HITCH_FRAMES_FILE set, the spans of the frames over the line go to that file,
    // one "start end description" line each, to pick their samples out of a profile.
    if (const char* path = std::getenv("SWERVE_HITCH_FRAMES_FILE")) {
        std::ofstream spans(path);
        for (const LongRunFrame* frame : over) {
            spans << frame->startNanoseconds << ' ' << frame->endNanoseconds << ' ' << Describe(*frame) << '\n';
        }
    }
    std::fprintf(stderr, "over 2 x median by state at the frame's end: title %d, playing %d, revive %d, game over %d\n",
                 overByState[0], overByState[1], overByState[2], overByState[3]);

    state.counters["own_median_ms"] = median;
    state.counters["frames_over_2x_median_own"] = overTwiceMedian;
    state.counters["frames_over_2x_local_median_own"] = overTwiceLocalMedian;
    state.counters["of_them_scene_loads"] = loadsOver;
    state.counters["own_worst_ms"] = worstOwn.ownMilliseconds;
    state.counters["own_worst_allocs"] = static_cast<double>(worstOwn.allocations);
    state.counters["wall_worst_ms"] = worstWall.wallMilliseconds;
    state.counters["wall_worst_allocs"] = static_cast<double>(worstWall.allocations);
    state.counters["crashes"] = crashes;
    state.counters["restarts"] = loads;
    state.counters["environment_changes"] = environmentChanges;
    state.counters["environments_seen"] =
        static_cast<double>(std::count(environmentsSeen.begin(), environmentsSeen.end(), true));
}
BENCHMARK(BM_Hitch_TenMinutesOfAutoplay)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- restarts ------------------------------------------------------------------------------

// A restart as the Restart button makes it, after a few seconds of autoplay: the frame whose
// end loads the scene again and the frames after it, each frame's own work (main thread's CPU
// time) and allocations, the worst and the median over kRestarts restarts. The load frame
// tears the old scene down and builds the new one; the next frame runs its start steps (the
// pools filled, the first road laid, play started).
constexpr int kRestarts = 12;
constexpr int kFramesBetweenRestarts = 240;
constexpr int kFramesAfterLoad = 3;

void BM_Hitch_Restarts(benchmark::State& state) {
    auto game = StartGameplay(state);
    if (!game) return;
    game->RunFrames(kWarmUpFrames);
    // [0] the load frame, [1..] the frames after it
    std::vector<std::vector<double>> ownMilliseconds(kFramesAfterLoad + 1);
    std::vector<std::vector<double>> allocations(kFramesAfterLoad + 1);
    std::vector<double> steadyOwn;
    for (auto _ : state) {
        for (int restart = 0; restart < kRestarts; ++restart) {
            for (int i = 0; i < kFramesBetweenRestarts; ++i) {
                QuickEnvironments();
                const double ownStart = ThreadCpuMilliseconds();
                game->RunFrames(1);
                steadyOwn.push_back(ThreadCpuMilliseconds() - ownStart);
            }
            GameManager* controller = GameManager::Instance();
            if (controller == nullptr) {
                state.SkipWithError("no game controller to restart");
                return;
            }
            if (controller->GameState() != GameState::GameOver) controller->GameOver();
            controller->LoadScene(engine::SceneManager::ActiveSceneName(), 0.0f);
            engine::Ref<GameManager> before(controller);
            // With SWERVE_BENCH_RESTART_STACKS set, the last restart prints the stacks of the
            // allocations of its load frame and of the frame after it.
            const bool printStacks = restart == kRestarts - 1 && std::getenv("SWERVE_BENCH_RESTART_STACKS") != nullptr;
            // The routine loads at the end of the frame in which its wait of no time is over.
            for (int i = 0; i < 4 && before; ++i) {
                const double ownStart = ThreadCpuMilliseconds();
                const std::uint64_t allocationsBefore = bench::AllocationCount();
                if (printStacks) std::fprintf(stderr, "--- measured frame %d\n", i);
                if (printStacks) bench::PrintStacksOfNextAllocations(5000);
                game->RunFrames(1);
                if (printStacks) bench::PrintStacksOfNextAllocations(0);
                if (!before) {
                    ownMilliseconds[0].push_back(ThreadCpuMilliseconds() - ownStart);
                    allocations[0].push_back(static_cast<double>(bench::AllocationCount() - allocationsBefore));
                }
            }
            for (int i = 1; i <= kFramesAfterLoad; ++i) {
                const double ownStart = ThreadCpuMilliseconds();
                const std::uint64_t allocationsBefore = bench::AllocationCount();
                if (printStacks && i == 1) std::fprintf(stderr, "--- measured frame %d\n", 10 + i);
                if (printStacks && i == 1) bench::PrintStacksOfNextAllocations(5000);
                game->RunFrames(1);
                if (printStacks && i == 1) bench::PrintStacksOfNextAllocations(0);
                ownMilliseconds[static_cast<std::size_t>(i)].push_back(ThreadCpuMilliseconds() - ownStart);
                allocations[static_cast<std::size_t>(i)].push_back(static_cast<double>(bench::AllocationCount() - allocationsBefore));
            }
        }
    }
    for (std::size_t i = 0; i < ownMilliseconds.size(); ++i) {
        if (ownMilliseconds[i].empty()) continue;
        const std::string frame = i == 0 ? "load" : "after+" + std::to_string(i);
        state.counters[frame + "_own_median_ms"] = Median(ownMilliseconds[i]);
        state.counters[frame + "_own_max_ms"] = *std::max_element(ownMilliseconds[i].begin(), ownMilliseconds[i].end());
        state.counters[frame + "_allocs_median"] = Median(allocations[i]);
        state.counters[frame + "_allocs_max"] = *std::max_element(allocations[i].begin(), allocations[i].end());
    }
    state.counters["play_own_median_ms"] = Median(steadyOwn);
    state.counters["restarts"] = static_cast<double>(ownMilliseconds[0].size());
}
BENCHMARK(BM_Hitch_Restarts)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
