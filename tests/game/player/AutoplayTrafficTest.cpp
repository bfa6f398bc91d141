// The autoplay driver reads the game controller's traffic cars rather than scanning the scene:
// over three minutes of autoplay through crashes, game overs and restarts, the active cars of
// that list are, in order, exactly the active traffic cars a scan of the scenes finds, so the
// driver picks the same threat (the first one on a tie) that a scan would.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/screens/AutoplayDriver.h"
#include "game/traffic/CarController.h"
#include "game/traffic/TrafficSpawner.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/FrameClockTick.h"

namespace {

std::vector<const CarController*> ScannedCars(engine::Engine& engine) {
    std::vector<CarController*> found;
    for (engine::Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()}) {
        for (std::size_t i = 0; i < scene->RootCount(); ++i) scene->GetRoot(i).GetComponentsInChildren(found, false);
    }
    return {found.begin(), found.end()};
}

std::vector<const CarController*> ListedCars(const GameManager& game) {
    std::vector<const CarController*> listed;
    for (const engine::Ref<CarController>& ref : TrafficSpawner::Of(game)->TrafficCars()) {
        const CarController* car = ref.Get();
        if (car != nullptr && car->Owner().ActiveInHierarchy()) listed.push_back(car);
    }
    return listed;
}

class AutoplayTraffic : public gametest::GameScenario {};

TEST_F(AutoplayTraffic, TheControllersActiveCarsAreTheScenesInSceneOrderThroughCrashesAndRestarts) {
    engine::Random::SetTickSourceForTesting(&FrameClockTick);
    Open();
    engine::SceneObject& driverObject = engine::SceneObject::Create("AutoplayDriver");
    driverObject.AddComponent<AutoplayDriver>();
    engine::SceneObject::DontDestroyOnLoad(driverObject);

    int framesWithCars = 0;
    int restarts = 0;
    int mostCars = 0;
    engine::Handle lastGame = Game().GetHandle();
    for (int frame = 0; frame < 3 * 60 * 60; ++frame) {
        // A run that has not ended by itself after a minute ends as a fatal crash would end it.
        if (frame == 60 * 60 && restarts == 0) Game().GameOver();
        driver.RunFrames(1);
        const GameManager* game = GameManager::Instance();
        if (game == nullptr) continue;
        if (game->GetHandle() != lastGame) ++restarts;
        lastGame = game->GetHandle();
        const std::vector<const CarController*> scanned = ScannedCars(engine);
        ASSERT_EQ(ListedCars(*game), scanned) << "frame " << frame;
        framesWithCars += scanned.empty() ? 0 : 1;
        mostCars = std::max(mostCars, static_cast<int>(scanned.size()));
    }
    EXPECT_GT(framesWithCars, 60 * 60);
    EXPECT_GE(mostCars, 5);
    EXPECT_GE(restarts, 1) << "the run must include a game over and a restart";
}

}  // namespace
