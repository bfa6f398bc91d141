// Steady play on the real gameplay scene makes no heap allocation of any kind (Bullet's and
// SQLite's included): a minute of driving straight into the traffic at 80 units/s, through
// environment changes, impacts, pickups and score saves, and the same again after a restart.
// The scene fills its pools while it loads, so from the first frame of play no pool of the
// game takes a new member, and routine frames come from a reserve: no frame is set apart for
// them. Bullet's pool keeps its peak: the few frames in which it takes memory for a new most at
// once are set apart. Counted through the sanitizer's allocation hook (debug build only).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "engine/core/Time.h"
#include "game/services/ObjectPool.h"
#include "game/traffic/CarController.h"
#include "game/traffic/TrafficSpawner.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/EnginePoolGrowth.h"
#include "tests/support/FrameClockTick.h"

namespace {

using Access = GameManagerTestAccess;

constexpr int kFramesPerSecond = 60;
// A new most of Bullet's memory at once comes seldom once play is warm.
constexpr int kMostFramesEnginePoolsGrow = 3;

class SteadyPlayAllocations : public gametest::GameScenario {
protected:
    // A run at a steady 80 in the middle lane with every segment fully populated: the car hits
    // whatever traffic it meets, which costs it nothing, and the environment changes every
    // four points.
    void StartRun() {
        Player().minMovingSpeed = 80.0f;
        Player().speedIncreasingAmount = 0.0f;
        TrafficSpawner::Of(Game())->minCarOnOnePath = TrafficSpawner::Of(Game())->maxCarOnOnePath;
        TrafficSpawner::Of(Game())->coinFrequency = 1.0f;
        TrafficSpawner::Of(Game())->healthFrequency = 1.0f;
        Road().survivingTime = 4;
        driver.RunFrames(1);
        // After the first game over a new scene starts playing by itself.
        if (Game().GameState() != GameState::Playing) Game().PlayingGame();
    }

    int ImpactedCars() {
        int impacted = 0;
        for (const engine::Ref<CarController>& ref : TrafficSpawner::Of(Game())->TrafficCars()) {
            if (const CarController* car = ref.Get(); car != nullptr && car->IsImpact()) ++impacted;
        }
        return impacted;
    }

    struct Stretch {
        int allocations = 0;          // in every other frame, when counted
        std::size_t clones = 0;       // members the game's pools took
        // Frames where Bullet's pool took memory for a new most at once
        // (how many knocked-about cars fly at once is luck): their allocations are set apart.
        int framesEnginePoolsGrew = 0;
        int impacts = 0;
        int environmentChanges = 0;
    };

    // Runs `seconds` of play, counting allocations if asked.
    Stretch Play(int seconds, bool count) {
        Stretch stretch;
        int environment = Access::EnvironmentIndex(Game());
        std::optional<CountedAllocations> counted;
        if (count) counted.emplace();
        for (int frame = 0; frame < seconds * kFramesPerSecond; ++frame) {
            for (const engine::Ref<CarController>& ref : TrafficSpawner::Of(Game())->TrafficCars()) {
                if (CarController* car = ref.Get()) car->minDamage = car->maxDamage = 0.0f;
            }
            const int impactedBefore = ImpactedCars();
            const int allocationsBefore = counted ? counted->Count() : 0;
            const std::size_t clonesBefore = pool::ClonesMade();
            const EnginePoolGrowth enginePools;
            driver.RunFrames(1);
            audio->ClearCalls();  // the recording keeps its room; only the last frame's calls matter
            stretch.clones += pool::ClonesMade() - clonesBefore;
            const bool enginePoolsGrew = enginePools.Grew();
            if (enginePoolsGrew) {
                ++stretch.framesEnginePoolsGrew;
            } else {
                stretch.allocations += (counted ? counted->Count() : 0) - allocationsBefore;
            }
            stretch.impacts += std::max(0, ImpactedCars() - impactedBefore);
            if (Access::EnvironmentIndex(Game()) != environment) {
                ++stretch.environmentChanges;
                environment = Access::EnvironmentIndex(Game());
            }
        }
        return stretch;
    }
};

TEST_F(SteadyPlayAllocations, AMinuteOfPlayThroughImpactsAndEnvironmentChangesAllocatesNothingFromTheFirstRunOnAndAfterARestart) {
    if (!CountedAllocations::IsAvailable()) GTEST_SKIP() << "counts allocations through the sanitizer's hooks";
    engine::Random::SetTickSourceForTesting(&FrameClockTick);
    Open();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "after a restart");
        StartRun();
        const Stretch warmUp = Play(180, false);  // every sound played once, Bullet at its most
        EXPECT_EQ(warmUp.clones, 0u) << "a pool grew in play: its fill falls short (see the pool: log lines)";
        const Stretch steady = Play(60, true);
        EXPECT_EQ(steady.allocations, 0) << "the first allocations' stacks are printed above";
        EXPECT_EQ(steady.clones, 0u);
        EXPECT_LE(steady.framesEnginePoolsGrew, kMostFramesEnginePoolsGrow);
        EXPECT_GT(steady.impacts, 0) << "the car must keep hitting traffic while counting";
        EXPECT_GE(steady.environmentChanges, 2);
        EXPECT_EQ(Game().GameState(), GameState::Playing);

        // Game over and the scene again, as the Restart button does.
        Game().GameOver();
        Game().LoadScene(engine::SceneManager::ActiveSceneName(), 0.0f);
        driver.RunFrames(2);
    }
}

}  // namespace
