// Rendering-data figures: a whole frame with 20 looping particle systems of 100 live particles
// each (the cost of the simulation per frame, and its heap allocations once warm), and one
// world-to-viewport conversion of the main camera.

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "tests/bench/AllocationCounter.h"

namespace {

using namespace engine;

void FrameWithParticleSystems(benchmark::State& state) {
    Engine engine;
    const auto systems = static_cast<int>(state.range(0));
    constexpr int kParticlesPerSystem = 100;
    std::vector<ParticleSystem*> all;
    for (int i = 0; i < systems; ++i) {
        auto& system = SceneObject::Create("Effect").AddComponent<ParticleSystem>();
        system.GetTransform().SetPosition({static_cast<float>(i), 0.0f, 0.0f});
        ParticleMainModule& main = system.Main();
        main.maxParticles = kParticlesPerSystem;
        main.startLifetimeSeconds = {0.8f, 1.2f};
        main.startSpeedUnitsPerSecond = {1.0f, 3.0f};
        main.gravityModifier = 0.5f;
        main.simulationSpace = ParticleSimulationSpace::World;
        system.ColorOverLifetime().enabled = true;
        // More than the pool holds, so every system stays full: emission is dropped at the cap.
        system.Emission().rateOverTimePerSecond = 200.0f;
        all.push_back(&system);
    }
    for (int i = 0; i < 120; ++i) engine.RunFrame(1.0 / 60.0);  // warm: pools full

    const std::uint64_t allocationsBefore = bench::AllocationCount();
    for (auto _ : state) engine.RunFrame(1.0 / 60.0);
    const std::uint64_t allocations = bench::AllocationCount() - allocationsBefore;

    std::size_t live = 0;
    for (const ParticleSystem* system : all) live += system->ParticleCount();
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["particles"] = static_cast<double>(live);
}
BENCHMARK(FrameWithParticleSystems)->Arg(20)->Unit(benchmark::kMicrosecond);

void WorldToViewportPoint(benchmark::State& state) {
    Engine engine;
    SceneObject& object = SceneObject::Create("Main Camera");
    object.SetTag(Camera::kMainCameraTag);
    auto& camera = object.AddComponent<Camera>();
    camera.GetTransform().SetPosition({0.0f, 6.0f, -10.0f});
    camera.GetTransform().SetEulerAngles({20.0f, 0.0f, 0.0f});
    Vector3 point{1.0f, 0.0f, 20.0f};
    for (auto _ : state) {
        Vector3 viewport = Camera::Main()->WorldToViewportPoint(point);
        benchmark::DoNotOptimize(viewport);
        point.x += 1e-3f;
    }
}
BENCHMARK(WorldToViewportPoint);

}  // namespace
