// A restarted run starts as a run of a freshly opened scene does, from the player's view: after
// a run that used its pools (traffic hit and burning, pickups taken, trails laid, the
// environment changed), the Restart button's reload shows, frame for frame, the same objects at
// the same places as a new engine opening the scene straight into play, though the restarted
// run's road, traffic and effects are the clones the run before handed on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/StoreSubsystem.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/services/ObjectPool.h"
#include "game/world/RoadBuilder.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"

namespace {

constexpr int kFramesCompared = 90;  // the first road, its ground pieces and lamps, the first metres

std::int32_t SameTick() { return 4242; }

// The world's objects; the interface (which shows a first player the steering hint) is not the
// pools' business.
void Collect(engine::SceneObject& object, std::vector<std::string>& lines) {
    if (!object.ActiveInHierarchy() || object.GetComponent<engine::RectTransform>() != nullptr) return;
    const engine::Vector3 position = object.GetTransform().Position();
    char line[160];
    std::snprintf(line, sizeof line, " %a %a %a", position.x, position.y, position.z);
    lines.push_back(object.Name() + line);
    engine::Transform& transform = object.GetTransform();
    for (std::size_t i = 0; i < transform.ChildCount(); ++i) Collect(transform.GetChild(i).Owner(), lines);
}

// Every shown object's name and world position, in no particular order (the restarted run's
// kept clones stand in the persistent scene).
std::vector<std::string> Shown(engine::Engine& engine) {
    std::vector<std::string> lines;
    for (engine::Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()}) {
        for (std::size_t i = 0; i < scene->RootCount(); ++i) Collect(scene->GetRoot(i), lines);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

struct GameEngine {
    engine::testing::TemporaryFolder folder;
    engine::Engine engine;
    std::unique_ptr<engine::HeadlessDriver> driver;

    GameEngine() {
        engine.AddSubsystem(std::make_unique<engine::StoreSubsystem>(folder.File("store.sqlite")));
        engine::AudioSubsystem::AddRecording(engine);
        content::RegisterScenes(engine);
        engine::Random::SetTickSourceForTesting(&SameTick);
        driver = std::make_unique<engine::HeadlessDriver>(engine);
    }
};

// Each frame's shown objects from the restarted (or fresh) run's first frame of play on.
std::vector<std::vector<std::string>> FirstFrames(GameEngine& game) {
    std::vector<std::vector<std::string>> frames;
    for (int i = 0; i < kFramesCompared; ++i) {
        game.driver->RunFrames(1);
        frames.push_back(Shown(game.engine));
    }
    return frames;
}

TEST(RestartedRun, ShowsFrameForFrameWhatAFreshlyOpenedSceneShowsThoughItsPoolsAreTheRunBeforesClones) {
    std::vector<std::vector<std::string>> fresh;
    {
        GameEngine game;
        GameManager::isRestart = true;  // plays at once, as every scene after the first game over
        game.engine.LoadSceneNow(content::kGameplaySceneName);
        fresh = FirstFrames(game);
    }

    GameEngine game;
    game.engine.LoadSceneNow(content::kGameplaySceneName);
    game.driver->RunFrames(1);
    GameManager::Instance()->PlayingGame();
    dynamic_cast<RoadBuilder&>(*GameManager::Instance()->road.Get()).survivingTime = 4;
    game.driver->HoldPointer({300.0f, 960.0f});  // trails, and into the traffic of the left lanes
    game.driver->RunSeconds(3.0);
    game.driver->ReleasePointer();
    game.driver->RunSeconds(20.0);
    ASSERT_GT(PlayerController::Instance()->GetTransform().Position().z, 500.0f);
    const std::size_t clonesBefore = pool::ClonesMade();
    GameManager::Instance()->GameOver();
    GameManager::Instance()->LoadScene(engine::SceneManager::ActiveSceneName(), 0.0f);
    game.driver->RunFrames(1);  // the load at this frame's end
    ASSERT_EQ(GameManager::Instance()->GameState(), GameState::GameOver) << "the new scene has not started yet";
    const std::vector<std::vector<std::string>> restarted = FirstFrames(game);
    EXPECT_EQ(pool::ClonesMade(), clonesBefore) << "the restart cloned";

    ASSERT_EQ(restarted.size(), fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        std::vector<std::string> onlyRestarted, onlyFresh;
        std::set_difference(restarted[i].begin(), restarted[i].end(), fresh[i].begin(), fresh[i].end(),
                            std::back_inserter(onlyRestarted));
        std::set_difference(fresh[i].begin(), fresh[i].end(), restarted[i].begin(), restarted[i].end(),
                            std::back_inserter(onlyFresh));
        ASSERT_TRUE(onlyRestarted.empty() && onlyFresh.empty())
            << "frame " << i + 1 << " of the run: " << onlyRestarted.size() << " shown only after the restart (first: "
            << (onlyRestarted.empty() ? "-" : onlyRestarted.front()) << "), " << onlyFresh.size()
            << " only in the fresh run (first: " << (onlyFresh.empty() ? "-" : onlyFresh.front()) << ")";
        ASSERT_GT(fresh[i].size(), 30u) << "the road, its ground and lamps, the car and the camera";
    }
}

}  // namespace
