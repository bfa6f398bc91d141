#pragma once
// The traffic spawner: places traffic cars and pickups on the road and plays the two effects
// of the traffic, each from a pool of its own (the pool rule of game/services/ObjectPool.h),
// and holds the traffic settings. Road segments call it while they fill (PathController::
// spawner), the road builder draws a segment's filling from it, and the game controller's
// placement operations forward to it (game/flow/RunWorld.h). The scene builder puts it on the
// controller's object and hands it to the controller and to the segment template:
//
//   auto& traffic = hub.AddComponent<TrafficSpawner>();
//   traffic.carPrefabs = MakeTrafficCarTemplates(...);  traffic.moneyPackPrefab = ...;
//   game.traffic = traffic;  segmentTemplate.GetComponent<PathController>()->spawner = traffic;

#include <cstddef>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "game/flow/RunWorld.h"
#include "game/traffic/TrafficPoolSizes.h"

namespace engine {
class ParticleSystem;
}

class CarController;
class GameManager;
struct GameManagerTestAccess;

class TrafficSpawner : public TrafficSpawning {
public:
    // --- Traffic Config
    int minCarOnOnePath = 1;       // fewest traffic cars on a populated segment
    int maxCarOnOnePath = 3;       // most traffic cars on a populated segment (inclusive)
    float carSpeed = 15.0f;        // units per second handed to every placed traffic car
    float minCarDistance = 50.0f;  // units: a placed car waits until the player is this close
    float coinFrequency = 0.5f;    // chance 0..1 of a money pack on a populated segment
    float healthFrequency = 0.15f; // chance 0..1 of a health pack on a populated segment

    // --- Traffic References
    std::vector<engine::Ref<engine::SceneObject>> carPrefabs;  // each carries a CarController
    engine::Ref<engine::SceneObject> moneyPackPrefab;
    engine::Ref<engine::SceneObject> healthPackPrefab;
    engine::Ref<engine::ParticleSystem> carBurningParticlePrefab;    // fire on a hit traffic car
    engine::Ref<engine::ParticleSystem> moneyExplodeParticlePrefab;  // burst on a collected money pack

    // What a populated segment carries: minCarOnOnePath..maxCarOnOnePath cars (one draw of the
    // shared generator) and the two pickup chances.
    struct SegmentFilling {
        int carNumber = 0;
        float coinFrequency = 0.0f;
        float healthFrequency = 0.0f;
    };
    SegmentFilling DrawFilling() const;

    void CreateCar(const engine::Vector3& pos) override;  // at carSpeed, waiting for minCarDistance
    void CreateMoneyPack(const engine::Vector3& pos) override;
    void CreateHealthPack(const engine::Vector3& pos) override;
    void PlayCarBurningParticle(const engine::Vector3& pos, engine::Transform& parent) override;
    void PlayMoneyExplodeParticle(const engine::Vector3& pos) override;

    // Fills every pool to its size; without it (a rig without a road) the start step fills them
    // to their peaks only.
    void FillPools(const TrafficPoolSizes& sizes);

    // Every traffic car this spawner has made, in the order it made them (which is their order
    // among the scene's roots); the pooled ones are inactive.
    const std::vector<engine::Ref<CarController>>& TrafficCars() const { return listCarControl; }
    // The spawner a game controller forwards to, or nullptr (a rig without traffic).
    static TrafficSpawner* Of(const GameManager& game);

private:
    friend struct GameManagerTestAccess;

    // Each returns a member that is not active in the scene, cloning one when none is free;
    // nullptr only when the scene left the template out (logged).
    CarController* GetCarControl();
    engine::SceneObject* GetMoneyPack();
    engine::SceneObject* GetHealthPack();
    engine::ParticleSystem* GetCarBurningParticle();
    engine::ParticleSystem* GetMoneyExplodeParticle();
    engine::Routine PlayParticle(engine::Ref<engine::ParticleSystem> par);
    // At the start step or the first placement before it, unless the road builder filled the
    // pools first: every pool to the size it reached in this engine's earlier runs.
    void Start() override { FillPoolsOnce(); }
    void FillPoolsOnce() {
        if (!arePoolsFilled_) FillPools(TrafficPoolSizes{});
    }
    bool arePoolsFilled_ = false;

    std::vector<engine::Ref<CarController>> listCarControl;
    std::vector<engine::Ref<engine::SceneObject>> listMoneyPack;
    std::vector<engine::Ref<engine::SceneObject>> listHealthPack;
    std::vector<engine::Ref<engine::ParticleSystem>> listCarBurningParticle;
    std::vector<engine::Ref<engine::ParticleSystem>> listMoneyExplodeParticle;
};
