// One physics step of a busy road: 200 kinematic trigger boxes (cars, pickups, the recycler's
// kind) driving past 100 static boxes (walls, lamps), with their contacts found and reported;
// and a pooled traffic car switched off and on again, as the pools do all the time. Both report
// heap allocations (through operator new) per iteration. And the traffic of a road as the game
// has it: 22 cars of the traffic models, each a kinematic trigger shaped by its model's hull,
// driving in three lanes on a road box, with the world's shortcut for trigger pairs plainly
// apart off (every pair through Bullet's narrow phase) and on.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "content/art/CarModels.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/bench/AllocationCounter.h"

namespace {

constexpr float kRoadLength = 200.0f;
constexpr float kStepSeconds = 1.0f / 50.0f;
constexpr float kSpeedUnitsPerSecond = 20.0f;

void BM_PhysicsStep_200KinematicTriggersPast100StaticBoxes(benchmark::State& state) {
    engine::Engine engine;
    engine::PhysicsWorld& world = engine::PhysicsWorld::Of(engine);

    // Two rows of static boxes along the road's sides.
    for (int i = 0; i < 100; ++i) {
        engine::SceneObject& wall = engine::SceneObject::Create("Wall");
        wall.GetTransform().SetPosition({i % 2 == 0 ? -6.0f : 6.0f, 0.0f, 4.0f * static_cast<float>(i / 2)});
        wall.AddComponent<engine::BoxCollider>(engine::Vector3{1.0f, 2.0f, 2.0f});
    }
    // Four lanes of moving triggers; the outer lanes brush the walls as they pass.
    std::vector<engine::Transform*> movers;
    for (int i = 0; i < 200; ++i) {
        engine::SceneObject& car = engine::SceneObject::Create("Car");
        const float lane = -6.0f + 4.0f * static_cast<float>(i % 4);
        car.GetTransform().SetPosition({lane, 0.0f, 4.0f * static_cast<float>(i / 4) + 1.0f});
        car.AddComponent<engine::Rigidbody>().SetKinematic(true);
        car.AddComponent<engine::BoxCollider>(engine::Vector3{2.0f, 1.0f, 3.0f}).SetTrigger(true);
        movers.push_back(&car.GetTransform());
    }
    world.FixedStep(kStepSeconds);

    const std::uint64_t allocationsBefore = bench::AllocationCount();
    for (auto _ : state) {
        for (engine::Transform* mover : movers) {
            engine::Vector3 position = mover->Position();
            position.z += kSpeedUnitsPerSecond * kStepSeconds;
            if (position.z > kRoadLength) position.z -= kRoadLength;
            mover->SetPosition(position);
        }
        world.FixedStep(kStepSeconds);
    }
    state.counters["allocs/step"] =
        static_cast<double>(bench::AllocationCount() - allocationsBefore) / static_cast<double>(state.iterations());
    state.counters["touching_pairs"] = static_cast<double>(world.TouchingPairCount());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsStep_200KinematicTriggersPast100StaticBoxes)->Unit(benchmark::kMicrosecond);

// A traffic car as the pools hold it: a kinematic body with a solid box on its object and a
// trigger box on a child, standing on a static road box. Each iteration switches it off, steps,
// switches it on again (a fresh enter with the road) and steps.
void BM_PhysicsPooledCarSwitchedOffAndOn(benchmark::State& state) {
    engine::Engine engine;
    engine::PhysicsWorld& world = engine::PhysicsWorld::Of(engine);
    engine::SceneObject& road = engine::SceneObject::Create("Road");
    road.AddComponent<engine::BoxCollider>(engine::Vector3{8.0f, 1.0f, 40.0f});
    engine::SceneObject& car = engine::SceneObject::Create("Car");
    car.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    car.AddComponent<engine::Rigidbody>().SetKinematic(true);
    car.AddComponent<engine::BoxCollider>(engine::Vector3{2.0f, 1.0f, 4.0f});
    engine::SceneObject& sensor = engine::SceneObject::Create("Sensor");
    sensor.GetTransform().SetParent(&car.GetTransform(), false);
    sensor.AddComponent<engine::BoxCollider>(engine::Vector3{2.0f, 1.2f, 4.0f}).SetTrigger(true);
    for (int warmUp = 0; warmUp < 4; ++warmUp) {
        car.SetActive(false);
        world.FixedStep(kStepSeconds);
        car.SetActive(true);
        world.FixedStep(kStepSeconds);
    }

    const std::uint64_t allocationsBefore = bench::AllocationCount();
    for (auto _ : state) {
        car.SetActive(false);
        world.FixedStep(kStepSeconds);
        car.SetActive(true);
        world.FixedStep(kStepSeconds);
    }
    state.counters["allocs/cycle"] =
        static_cast<double>(bench::AllocationCount() - allocationsBefore) / static_cast<double>(state.iterations());
    state.counters["touching_pairs"] = static_cast<double>(world.TouchingPairCount());
}
BENCHMARK(BM_PhysicsPooledCarSwitchedOffAndOn)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep_22HullCarsOnTheRoad(benchmark::State& state) {
    engine::Engine engine;
    engine::PhysicsWorld& world = engine::PhysicsWorld::Of(engine);
    world.SetApartPairShortcutForTesting(state.range(0) != 0);
    engine::SceneObject& road = engine::SceneObject::Create("Road");
    road.AddComponent<engine::BoxCollider>(engine::Vector3{12.0f, 0.2f, 400.0f}, engine::Vector3{0.0f, -0.1f, 0.0f});
    std::vector<engine::Transform*> cars;
    for (int i = 0; i < 22; ++i) {
        const auto model = content::art::kTrafficCarModels[static_cast<std::size_t>(i) % content::art::kTrafficCarModels.size()];
        engine::SceneObject& car = engine::SceneObject::Create("TrafficCar");
        car.GetTransform().SetPosition({-4.0f + 4.0f * static_cast<float>(i % 3), 0.0f, -150.0f + 15.0f * static_cast<float>(i)});
        car.AddComponent<engine::Rigidbody>().SetKinematic(true);
        car.AddComponent<engine::MeshCollider>(content::art::MakeCarMesh(model)).SetTrigger(true);
        cars.push_back(&car.GetTransform());
    }
    world.FixedStep(kStepSeconds);
    for (auto _ : state) {
        for (engine::Transform* car : cars) {
            engine::Vector3 position = car->Position();
            position.z += 15.0f * kStepSeconds;
            if (position.z > 180.0f) position.z -= 360.0f;
            car->SetPosition(position);
        }
        world.FixedStep(kStepSeconds);
    }
    state.counters["touching_pairs"] = static_cast<double>(world.TouchingPairCount());
}
BENCHMARK(BM_PhysicsStep_22HullCarsOnTheRoad)->ArgName("shortcut")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
