// Ten minutes of play on the real gameplay scene: the road keeps ahead of a car at 80 units/s
// and, once warm, the pools stop growing and nothing new is created.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/MeshCollider.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/FrameClockTick.h"

namespace {

using Access = GameManagerTestAccess;

class Endurance : public gametest::GameScenario {
protected:
    // Every pool's size, and what the scene holds.
    std::vector<std::size_t> Census() {
        GameManager& g = Game();
        std::vector<std::size_t> sizes{Access::PathPool(g).size(),      Access::CarPool(g).size(),
                                       Access::LeftLampPool(g).size(),   Access::RightLampPool(g).size(),
                                       Access::MoneyPackPool(g).size(),  Access::HealthPackPool(g).size(),
                                       Access::BurningPool(g).size(),    Access::MoneyBurstPool(g).size()};
        for (const EnvironmentData& environment : Access::Environments(g)) {
            sizes.push_back(environment.listLeftGround.size());
            sizes.push_back(environment.listRightGround.size());
        }
        sizes.push_back(engine::SceneManager::ActiveScene().RootCount());
        sizes.push_back(engine.LiveComponentCount());
        return sizes;
    }

    // How far the built road reaches beyond the car.
    float RoadAhead() {
        float front = -1e30f;
        for (const auto& segment : Access::PathPool(Game())) {
            if (segment->Owner().ActiveInHierarchy()) front = std::max(front, segment->GetTransform().Position().z);
        }
        return front + Access::PathZLength(Game()) * 0.5f - Player().GetTransform().Position().z;
    }
};

TEST_F(Endurance, TenMinutesAtEightyUnitsPerSecondKeepTheRoadAheadAndThePoolsFlat) {
    engine::Random::SetTickSourceForTesting(&FrameClockTick);
    engine.LoadSceneNow(content::kGameplaySceneName);
    Player().minMovingSpeed = 80.0f;
    // The road's endurance, not the car's: the speed stays at 80 and the car passes through
    // traffic and pickups (whose knocked-about cars would make the pools' peak a matter of luck).
    Player().speedIncreasingAmount = 0.0f;
    Player().GetComponent<engine::MeshCollider>()->SetEnabled(false);
    // Every segment fully populated: the pools reach the most members ever in use at once
    // early, so a plateau is a property of the code, not of a lucky draw.
    Traffic().minCarOnOnePath = Traffic().maxCarOnOnePath;
    Traffic().coinFrequency = 1.0f;
    Traffic().healthFrequency = 1.0f;
    driver.RunFrames(1);
    Game().PlayingGame();

    constexpr int kFramesPerSecond = 60;
    constexpr int kMinutes = 10;
    const float length = Access::PathZLength(Game());
    std::vector<std::size_t> atFiveMinutes;
    float leastAhead = 1e30f;
    int environmentChanges = 0;
    int lastEnvironment = Access::EnvironmentIndex(Game());
    for (int frame = 1; frame <= kMinutes * 60 * kFramesPerSecond; ++frame) {
        driver.RunFrames(1);
        leastAhead = std::min(leastAhead, RoadAhead());
        if (Access::EnvironmentIndex(Game()) != lastEnvironment) {
            ++environmentChanges;
            lastEnvironment = Access::EnvironmentIndex(Game());
        }
        if (frame == 5 * 60 * kFramesPerSecond) atFiveMinutes = Census();
    }
    EXPECT_EQ(Game().GameState(), GameState::Playing);
    EXPECT_FLOAT_EQ(Player().MovingSpeed(), 80.0f);
    EXPECT_GT(Player().GetTransform().Position().z, 80.0f * 599.0f);
    EXPECT_GT(leastAhead, 4.0f * length) << "the road ran short ahead of the car";
    EXPECT_EQ(environmentChanges, 20);  // at the scores 30, 60, ... 600 (the score counts from 1)
    EXPECT_EQ(Census(), atFiveMinutes) << "pools or the scene grew in the last five minutes";
    EXPECT_EQ(Access::PathPool(Game()).size(), 7u);  // six in use, one on its way back
}

}  // namespace
