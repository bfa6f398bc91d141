// Steady play of the real game on screen (SDL's offscreen window, Mesa's software GL) makes no
// heap allocation in the engine and game: the GL driver's own, inside GL calls and on its
// threads, is left aside (AllocationCount.h). The car drives straight into the traffic at a
// steady 80 units/s, so every frame draws impacts, fires, pickups, skid marks, the changing
// HUD numbers and environment changes. The scene fills its pools while it loads, so no pool of
// the game takes a new member in play from the first run's first frame on, routine frames come
// from a reserve and a number's glyphs are made with its first digit; the first run's
// allocations are counted after half a minute of play, once every sound of play has played
// (its first play loads it). Bullet's pool keeps its peak: the few frames in which it takes
// memory for a new most at once are set apart. Then the run ends and the scene loads again, as the Restart button does,
// and the new run is counted from its first frame of play. Debug (sanitizer) build only.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "apps/swerve/GameStartup.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/services/ObjectPool.h"
#include "game/traffic/CarController.h"
#include "game/traffic/TrafficSpawner.h"
#include "game/world/RoadBuilder.h"
#include "tests/apps/swerve/WindowedGameSupport.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/EnginePoolGrowth.h"
#include "tests/support/FrameClockTick.h"

namespace {

constexpr int kFramesPerSecond = 60;
// A new most of Bullet's memory at once comes seldom once play is warm.
constexpr int kMostFramesEnginePoolsGrow = 3;

class SteadyPlayOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = windowedtest::MakeGameFolder("swerve-steady-allocations");
        std::string error;
        game_ = windowedtest::StartGame(folder_, "Gameplay", &error);
        ASSERT_NE(game_, nullptr) << error;
        ASSERT_NE(game_->Window(), nullptr);
        engine::Random::SetTickSourceForTesting(&FrameClockTick);
    }
    void TearDown() override {
        game_.reset();
        std::filesystem::remove_all(folder_);
    }

    static GameManager& Game() { return *GameManager::Instance(); }
    static bool IsPlaying() { return GameManager::Instance() != nullptr && Game().GameState() == GameState::Playing; }
    static RoadBuilder& Road() { return dynamic_cast<RoadBuilder&>(*Game().road.Get()); }

    // Every segment fully populated and a pickup on each, the environment changing every four
    // points, and the car at a steady speed that hits whatever it meets without harm.
    void StartRun() {
        ASSERT_TRUE(windowedtest::RunUntil(*game_, [] { return GameManager::Instance() != nullptr; }, 600));
        if (Game().GameState() != GameState::Playing) Game().PlayingGame();
        TrafficSpawner* traffic = TrafficSpawner::Of(Game());
        ASSERT_NE(traffic, nullptr);
        traffic->minCarOnOnePath = traffic->maxCarOnOnePath;
        traffic->coinFrequency = 1.0f;
        traffic->healthFrequency = 1.0f;
        Road().survivingTime = 4;
        ASSERT_NE(PlayerController::Instance(), nullptr);
        PlayerController::Instance()->minMovingSpeed = 80.0f;
        PlayerController::Instance()->speedIncreasingAmount = 0.0f;
    }

    struct Stretch {
        int allocations = 0;  // in every other frame of play, when counted
        int framesCounted = 0;
        std::size_t clones = 0;       // members the game's pools took in play
        // Frames where Bullet's pool took memory for a new most at once
        // (how many knocked-about cars fly at once is luck): their allocations are set apart.
        int framesEnginePoolsGrew = 0;
        int impacts = 0;
        int environmentChanges = 0;
    };

    static int ImpactedCars() {
        int impacted = 0;
        for (const engine::Ref<CarController>& ref : TrafficSpawner::Of(Game())->TrafficCars()) {
            if (const CarController* car = ref.Get(); car != nullptr && car->IsImpact()) ++impacted;
        }
        return impacted;
    }

    Stretch Play(int seconds, bool count) {
        Stretch stretch;
        int environment = Road().EnvironmentIndex();
        std::optional<CountedAllocations> counted;
        if (count) counted.emplace(CountedAllocations::Scope::ThisThreadOutsideGlDriver);
        for (int frame = 0; frame < seconds * kFramesPerSecond && IsPlaying(); ++frame) {
            for (const engine::Ref<CarController>& ref : TrafficSpawner::Of(Game())->TrafficCars()) {
                if (CarController* car = ref.Get()) car->minDamage = car->maxDamage = 0.0f;
            }
            const int impactedBefore = ImpactedCars();
            const int allocationsBefore = counted ? counted->Count() : 0;
            const std::size_t clonesBefore = pool::ClonesMade();
            const EnginePoolGrowth enginePools;
            game_->RunFrames(1);
            const int allocations = (counted ? counted->Count() : 0) - allocationsBefore;
            stretch.clones += pool::ClonesMade() - clonesBefore;
            const bool enginePoolsGrew = enginePools.Grew();
            if (enginePoolsGrew) ++stretch.framesEnginePoolsGrew;
            if (IsPlaying() && !enginePoolsGrew) {
                if (allocations > 0 && stretch.allocations == 0) counted->DescribeLatest(allocations);
                stretch.allocations += allocations;
                ++stretch.framesCounted;
            }
            stretch.impacts += std::max(0, ImpactedCars() - impactedBefore);
            if (Road().EnvironmentIndex() != environment) {
                ++stretch.environmentChanges;
                environment = Road().EnvironmentIndex();
            }
        }
        return stretch;
    }

    std::filesystem::path folder_;
    std::unique_ptr<swerve::Game> game_;
};

TEST_F(SteadyPlayOnScreen, PlayThroughImpactsAndEnvironmentChangesAllocatesNothingFromTheFirstRunOnAndAfterARestart) {
    if (!CountedAllocations::IsAvailable()) GTEST_SKIP() << "counts allocations through the sanitizer's hooks";
    StartRun();
    const Stretch warmUp = Play(30, false);  // every sound played once
    EXPECT_EQ(warmUp.clones, 0u) << "the first run's pools grew in play: their fill falls short (see the pool: log lines)";
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "after a restart, from its first frame of play");
        const Stretch steady = Play(15, true);
        EXPECT_EQ(steady.allocations, 0) << "where the first frame's were made is printed above";
        EXPECT_EQ(steady.clones, 0u);
        EXPECT_LE(steady.framesEnginePoolsGrew, kMostFramesEnginePoolsGrow);
        EXPECT_GT(steady.framesCounted, 10 * kFramesPerSecond);
        EXPECT_GT(steady.impacts, 0) << "the car must keep hitting traffic while counting";
        EXPECT_GE(steady.environmentChanges, 1);
        ASSERT_TRUE(IsPlaying());
        if (run == 1) break;

        // Game over and the scene again, as the Restart button does; the new run plays by itself.
        Game().GameOver();
        Game().LoadScene(engine::SceneManager::ActiveSceneName(), 0.0f);
        ASSERT_TRUE(windowedtest::RunUntil(*game_, [] { return !IsPlaying(); }, 600));
        ASSERT_TRUE(windowedtest::RunUntil(*game_, [] { return IsPlaying(); }, 600));
        StartRun();
    }
}

}  // namespace
