#pragma once
// Shared by the game's scenario tests: the real gameplay scene on a headless engine with a
// temporary store and the recording audio back end, and read access to the game controller's
// run-time state and private pool getters.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "content/Scenes.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/StoreSubsystem.h"
#include "engine/render/ParticleSystem.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/services/ObjectPool.h"
#include "game/services/ScoreManager.h"
#include "game/services/ServicesManager.h"
#include "game/traffic/CarController.h"
#include "game/traffic/TrafficSpawner.h"
#include "game/world/PathController.h"
#include "game/world/RoadBuilder.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"

// The run-time state of the game controller's world: the road builder's and the traffic
// spawner's pools and private getters, reached through the controller that drives them.
struct GameManagerTestAccess {
    static RoadBuilder& Road(GameManager& g) { return dynamic_cast<RoadBuilder&>(*g.road.Get()); }
    static TrafficSpawner& Traffic(GameManager& g) { return dynamic_cast<TrafficSpawner&>(*g.traffic.Get()); }
    static const engine::Vector3& PathPos(GameManager& g) { return Road(g).pathPos; }
    static float PathZLength(GameManager& g) { return Road(g).pathZLength; }
    static float PathXLength(GameManager& g) { return Road(g).pathXLength; }
    static int EnvironmentIndex(GameManager& g) { return Road(g).environmentIndex; }
    static int LampTurn(GameManager& g) { return Road(g).lampTurn; }
    static auto& PathPool(GameManager& g) { return Road(g).listPathControl; }
    static auto& CarPool(GameManager& g) { return Traffic(g).listCarControl; }
    static auto& CarPool(TrafficSpawner& spawner) { return spawner.listCarControl; }  // any spawner's
    static auto& LeftLampPool(GameManager& g) { return Road(g).listLeftLamp; }
    static auto& RightLampPool(GameManager& g) { return Road(g).listRightLamp; }
    static auto& MoneyPackPool(GameManager& g) { return Traffic(g).listMoneyPack; }
    static auto& MoneyPackPool(TrafficSpawner& spawner) { return spawner.listMoneyPack; }
    static auto& HealthPackPool(GameManager& g) { return Traffic(g).listHealthPack; }
    static auto& BurningPool(GameManager& g) { return Traffic(g).listCarBurningParticle; }
    static auto& MoneyBurstPool(GameManager& g) { return Traffic(g).listMoneyExplodeParticle; }
    static auto& Environments(GameManager& g) { return Road(g).listEnvironment; }
    static PathController* GetPathControl(GameManager& g) { return Road(g).GetPathControl(); }
    static CarController* GetCarControl(GameManager& g) { return Traffic(g).GetCarControl(); }
    static engine::SceneObject* GetLeftGround(GameManager& g) { return Road(g).GetLeftGround(); }
    static engine::SceneObject* GetMoneyPack(GameManager& g) { return Traffic(g).GetMoneyPack(); }
    static engine::ParticleSystem* GetCarBurningParticle(GameManager& g) { return Traffic(g).GetCarBurningParticle(); }
};

namespace gametest {

// Members of a pool that stand in the scene (a filled pool holds inactive ones from the start).
template <class Member>
std::size_t ActiveMembers(const std::vector<engine::Ref<Member>>& pool) {
    std::size_t active = 0;
    for (const engine::Ref<Member>& ref : pool) {
        if (Member* member = ref.Get(); member != nullptr && pool::ObjectOf(*member).ActiveInHierarchy()) ++active;
    }
    return active;
}

inline std::int32_t fixedTick = 1000;
inline std::int32_t FixedTick() { return fixedTick; }

// The scenarios' seed, for the draws before the game first reseeds from the clock. The game's
// statics, the generator and the tick source are the engine's own: a new engine starts from the
// program's first state with nothing to reset.
inline constexpr std::int32_t kScenarioSeed = 12345;

// A headless engine with the game's scenes registered; Open() loads one and runs its first frame
// (the start steps).
class GameScenario : public ::testing::Test {
protected:
    GameScenario() {
        engine::Random::InitState(kScenarioSeed);
        engine.AddSubsystem(std::make_unique<engine::StoreSubsystem>(folder.File("store.sqlite")));
        audio = &engine::AudioSubsystem::AddRecording(engine);
        content::RegisterScenes(engine);
    }

    void Open(const char* scene = content::kGameplaySceneName) {
        engine.LoadSceneNow(scene);
        driver.RunFrames(1);
    }

    GameManager& Game() { return *GameManager::Instance(); }
    RoadBuilder& Road() { return GameManagerTestAccess::Road(Game()); }
    TrafficSpawner& Traffic() { return GameManagerTestAccess::Traffic(Game()); }
    PlayerController& Player() { return *PlayerController::Instance(); }
    VantryGames::ScoreManager& Score() { return *VantryGames::ServicesManager::Instance()->ScoreManager(); }
    int MusicPlays() const { return CountMusic(engine::AudioCallKind::Play); }
    int MusicStops() const { return CountMusic(engine::AudioCallKind::Stop); }

    int CountMusic(engine::AudioCallKind kind) const {
        int count = 0;
        for (const engine::RecordedAudioCall& call : audio->Calls()) {
            if (call.kind == kind && (kind != engine::AudioCallKind::Play || call.clipName == "background")) ++count;
        }
        return count;
    }

    engine::testing::TemporaryFolder folder;
    engine::Engine engine;
    engine::HeadlessDriver driver{engine};
    engine::RecordingAudioBackend* audio = nullptr;
};

}  // namespace gametest
