// Figures of the gameplay scene: one steady-state frame of a run at 80 units/s with the whole
// road populated (every segment with three traffic cars and both pickups), after two minutes
// of warm-up so that every pool has reached its plateau. The player's car drives under its
// own controller (speed steps off, so it stays at 80) and the traffic it comes near drives
// too; the car's collider is off so that it passes through traffic and pickups, which keeps
// the run going and every frame alike. Reports the time per frame, heap allocations per frame
// at malloc level (AllocationCounter.h: the engine's and game's, and every thread's), how many
// frames in the measured stretch made one or more, and how many traffic cars moved during it.
// Target: no allocation at all.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "content/Scenes.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/StoreSubsystem.h"
#include "game/flow/GameManager.h"
#include "game/traffic/TrafficSpawner.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/MeshCollider.h"
#include "game/player/PlayerController.h"
#include "game/traffic/CarController.h"
#include "tests/bench/AllocationCounter.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"

namespace {

void GameplayFrame(benchmark::State& state) {
    std::optional<engine::testing::TemporaryFolder> folder;  // a store file of its own
    try {
        folder.emplace();
    } catch (const std::runtime_error&) {
        state.SkipWithError("cannot create a temporary folder for the store");
        return;
    }
    engine::LogCapture quiet;  // the segments' "Respawn" lines stay out of the figures
    engine::Engine engine;
    engine.AddSubsystem(std::make_unique<engine::StoreSubsystem>(folder->File("store.sqlite")));
    engine::AudioSubsystem::AddRecording(engine);
    content::RegisterScenes(engine);
    engine.LoadSceneNow(content::kGameplaySceneName);
    GameManager& game = *GameManager::Instance();
    auto& traffic = dynamic_cast<TrafficSpawner&>(*game.traffic.Get());
    traffic.minCarOnOnePath = traffic.maxCarOnOnePath;
    traffic.coinFrequency = 1.0f;
    traffic.healthFrequency = 1.0f;
    PlayerController& player = *PlayerController::Instance();
    player.minMovingSpeed = 80.0f;
    player.speedIncreasingAmount = 0.0f;
    player.GetComponent<engine::MeshCollider>()->SetEnabled(false);
    engine.RunFrame(1.0 / 60.0);
    game.PlayingGame();
    for (int frame = 0; frame < 2 * 60 * 60; ++frame) engine.RunFrame(1.0 / 60.0);

    const float playerZBefore = player.GetTransform().Position().z;
    std::vector<std::pair<engine::Ref<CarController>, float>> carsBefore;
    const engine::Scene& scene = engine::SceneManager::ActiveScene();
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        const engine::SceneObject& root = scene.GetRoot(i);
        if (CarController* car = root.GetComponent<CarController>(); car != nullptr && root.ActiveInHierarchy()) {
            carsBefore.emplace_back(car, car->GetTransform().Position().z);
        }
    }

    std::uint64_t framesWithAllocations = 0;
    const std::uint64_t allocationsBefore = bench::AllocationCount();
    const std::uint64_t allAllocationsBefore = bench::AllAllocationCount();
    for (auto _ : state) {
        const std::uint64_t before = bench::AllocationCount();
        engine.RunFrame(1.0 / 60.0);
        framesWithAllocations += bench::AllocationCount() != before ? 1u : 0u;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(bench::AllocationCount() - allocationsBefore) / frames;
    state.counters["allocs/frame all threads"] =
        static_cast<double>(bench::AllAllocationCount() - allAllocationsBefore) / frames;
    state.counters["frames with allocs"] = static_cast<double>(framesWithAllocations) / frames;
    int carsMoved = 0;
    for (const auto& [car, z] : carsBefore) carsMoved += car && car->GetTransform().Position().z != z ? 1 : 0;
    state.counters["traffic cars moved"] = carsMoved;
    state.counters["player units/frame"] = (player.GetTransform().Position().z - playerZBefore) / frames;
    state.counters["roots"] = static_cast<double>(engine::SceneManager::ActiveScene().RootCount());
}
BENCHMARK(GameplayFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
