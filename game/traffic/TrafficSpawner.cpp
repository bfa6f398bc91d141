// The traffic spawner's pools and the placement operations on top of them: traffic cars,
// pickups and the two particle effects. Every getter follows the pool rule of
// game/services/ObjectPool.h; the differences are noted where they are.

#include "game/traffic/TrafficSpawner.h"

#include "game/flow/GameManager.h"

#include <cstdint>

#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "game/services/ObjectPool.h"
#include "game/traffic/CarController.h"

TrafficSpawner::SegmentFilling TrafficSpawner::DrawFilling() const {
    return {engine::Random::RangeInclusive(minCarOnOnePath, maxCarOnOnePath), coinFrequency, healthFrequency};
}

// --- pools ---------------------------------------------------------------------------------

void TrafficSpawner::FillPools(const TrafficPoolSizes& sizes) {
    arePoolsFilled_ = true;
    // Cars of every template in turn: a free car is taken whatever its template.
    pool::Fill(listCarControl, sizes.cars, "traffic car", [&](std::size_t i) -> const engine::SceneObject* {
        return carPrefabs.empty() ? nullptr : carPrefabs[i % carPrefabs.size()].Get();
    });
    pool::Fill(listMoneyPack, sizes.moneyPacks, "money pack", [&](std::size_t) { return moneyPackPrefab.Get(); });
    pool::Fill(listHealthPack, sizes.healthPacks, "health pack", [&](std::size_t) { return healthPackPrefab.Get(); });
    auto ownerOf = [](const engine::Ref<engine::ParticleSystem>& effect) -> const engine::SceneObject* {
        const engine::ParticleSystem* system = effect.Get();
        return system != nullptr ? &system->Owner() : nullptr;
    };
    pool::Fill(listCarBurningParticle, sizes.carFires, "car burning particle",
               [&](std::size_t) { return ownerOf(carBurningParticlePrefab); });
    pool::Fill(listMoneyExplodeParticle, sizes.moneyBursts, "money explode particle",
               [&](std::size_t) { return ownerOf(moneyExplodeParticlePrefab); });
}

CarController* TrafficSpawner::GetCarControl() {
    FillPoolsOnce();
    if (CarController* free = pool::FindFree(listCarControl)) return free;  // whatever its template
    // A new car: the shared generator is reseeded from the clock before the template is picked.
    engine::Random::InitState(engine::Random::TickCount());
    if (carPrefabs.empty()) {
        pool::ReportMissingTemplate("traffic car");
        return nullptr;
    }
    const auto index = static_cast<std::size_t>(engine::Random::Range(0, static_cast<std::int32_t>(carPrefabs.size())));
    return pool::TakeFree(listCarControl, carPrefabs[index].Get(), "traffic car");
}

engine::SceneObject* TrafficSpawner::GetMoneyPack() {
    FillPoolsOnce();
    return pool::TakeFree(listMoneyPack, moneyPackPrefab.Get(), "money pack");
}

engine::SceneObject* TrafficSpawner::GetHealthPack() {
    FillPoolsOnce();
    return pool::TakeFree(listHealthPack, healthPackPrefab.Get(), "health pack");
}

// The particle pools clone the template effect's whole object and keep its effect.
engine::ParticleSystem* TrafficSpawner::GetCarBurningParticle() {
    FillPoolsOnce();
    const engine::ParticleSystem* effect = carBurningParticlePrefab.Get();
    return pool::TakeFree(listCarBurningParticle, effect != nullptr ? &effect->Owner() : nullptr, "car burning particle");
}

engine::ParticleSystem* TrafficSpawner::GetMoneyExplodeParticle() {
    FillPoolsOnce();
    const engine::ParticleSystem* effect = moneyExplodeParticlePrefab.Get();
    return pool::TakeFree(listMoneyExplodeParticle, effect != nullptr ? &effect->Owner() : nullptr,
                          "money explode particle");
}

// --- placement -----------------------------------------------------------------------------

void TrafficSpawner::CreateCar(const engine::Vector3& pos) {
    CarController* car = GetCarControl();
    if (car == nullptr) return;
    car->GetTransform().SetPosition(pos);
    car->Owner().SetActive(true);
    car->StartMoving(carSpeed, minCarDistance);
}

void TrafficSpawner::CreateMoneyPack(const engine::Vector3& pos) {
    engine::SceneObject* pack = GetMoneyPack();
    if (pack == nullptr) return;
    pack->GetTransform().SetPosition(pos);
    pack->SetActive(true);
}

void TrafficSpawner::CreateHealthPack(const engine::Vector3& pos) {
    engine::SceneObject* pack = GetHealthPack();
    if (pack == nullptr) return;
    pack->GetTransform().SetPosition(pos);
    pack->SetActive(true);
}

// --- effects -------------------------------------------------------------------------------

// No timer ends the fire: it is freed when its car takes it off, or with its car.
void TrafficSpawner::PlayCarBurningParticle(const engine::Vector3& pos, engine::Transform& parent) {
    engine::ParticleSystem* fx = GetCarBurningParticle();
    if (fx == nullptr) return;
    engine::Transform& transform = fx->GetTransform();
    transform.SetPosition(pos);
    transform.SetParent(&parent, true);
    fx->Owner().SetActive(true);
    fx->Play();
}

void TrafficSpawner::PlayMoneyExplodeParticle(const engine::Vector3& pos) {
    engine::ParticleSystem* fx = GetMoneyExplodeParticle();
    if (fx == nullptr) return;
    fx->GetTransform().SetPosition(pos);
    fx->Owner().SetActive(true);
    StartRoutine(PlayParticle(fx));
}

engine::Routine TrafficSpawner::PlayParticle(engine::Ref<engine::ParticleSystem> par) {
    if (engine::ParticleSystem* fx = par.Get()) fx->Play();
    co_await engine::WaitForSeconds(par ? par->Main().StartLifetimeMultiplier() : 0.0f);
    if (engine::ParticleSystem* fx = par.Get()) fx->Owner().SetActive(false);
}

TrafficSpawner* TrafficSpawner::Of(const GameManager& game) { return dynamic_cast<TrafficSpawner*>(game.traffic.Get()); }
