#pragma once
// Shared by the game's scenario tests: the real gameplay scene on a headless engine with a
// temporary store and the recording audio back end, and read access to the game controller's
// run-time state and private pool getters.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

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
#include "game/services/ScoreManager.h"
#include "game/services/ServicesManager.h"
#include "game/traffic/CarController.h"
#include "game/world/PathController.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"

struct GameManagerTestAccess {
    static const engine::Vector3& PathPos(const GameManager& g) { return g.pathPos; }
    static float PathZLength(const GameManager& g) { return g.pathZLength; }
    static float PathXLength(const GameManager& g) { return g.pathXLength; }
    static int EnvironmentIndex(const GameManager& g) { return g.environmentIndex; }
    static int LampTurn(const GameManager& g) { return g.lampTurn; }
    static auto& PathPool(GameManager& g) { return g.listPathControl; }
    static auto& CarPool(GameManager& g) { return g.listCarControl; }
    static auto& LeftLampPool(GameManager& g) { return g.listLeftLamp; }
    static auto& RightLampPool(GameManager& g) { return g.listRightLamp; }
    static auto& MoneyPackPool(GameManager& g) { return g.listMoneyPack; }
    static auto& HealthPackPool(GameManager& g) { return g.listHealthPack; }
    static auto& BurningPool(GameManager& g) { return g.listCarBurningParticle; }
    static auto& MoneyBurstPool(GameManager& g) { return g.listMoneyExplodeParticle; }
    static auto& Environments(GameManager& g) { return g.listEnvironment; }
    static PathController* GetPathControl(GameManager& g) { return g.GetPathControl(); }
    static CarController* GetCarControl(GameManager& g) { return g.GetCarControl(); }
    static engine::SceneObject* GetLeftGround(GameManager& g) { return g.GetLeftGround(); }
    static engine::SceneObject* GetMoneyPack(GameManager& g) { return g.GetMoneyPack(); }
    static engine::ParticleSystem* GetCarBurningParticle(GameManager& g) { return g.GetCarBurningParticle(); }
};

namespace gametest {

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
