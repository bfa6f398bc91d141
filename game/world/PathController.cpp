/*
 * Fills a road segment by copying the world positions of its spots into a free list and then
 * running a routine that uses them up, one object per frame. Cars come first, then the pickups,
 * all drawing from the same list, so a pickup only gets a spot the cars left over. The spawner
 * does the actual placing.
 */
#include "game/world/PathController.h"

#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/core/Expect.h"
#include "game/traffic/TrafficSpawner.h"

void PathController::CreateObjects(int carNumber, float coinFrequency, float healthFrequency) {
    // Positions are read here, not when an object is placed, so the segment must already stand at
    // its final place when this is called.
    listPos.clear();
    for (const engine::Ref<engine::SceneObject>& spot : paths) {
        if (const engine::SceneObject* node = spot.Get()) listPos.push_back(node->GetTransform().Position());
    }
    StartRoutine(CreatingObjects(carNumber, coinFrequency, healthFrequency));
}

bool PathController::TakeRandomSpot(engine::Vector3& spot) {
    // A filling needs a spot per object; with none left it ends rather than index an empty list.
    if (listPos.empty()) return false;
    const auto k = static_cast<std::size_t>(engine::Random::Range(0, static_cast<std::int32_t>(listPos.size())));
    spot = listPos[k];
    // Erasing the taken position keeps two objects of one filling off the same spot.
    listPos.erase(listPos.begin() + static_cast<std::ptrdiff_t>(k));
    return true;
}

engine::Routine PathController::CreatingObjects(int carNumber, float coinFrequency, float healthFrequency) {
    const engine::SceneObject* firstSpot = paths.empty() ? nullptr : paths.front().Get();
    const engine::MeshRenderer* spotMesh = firstSpot != nullptr ? firstSpot->GetComponent<engine::MeshRenderer>() : nullptr;
    if (spotMesh == nullptr) {
        engine::Log::Error("path: " + Owner().Name() + " needs spots in paths, the first with a MeshRenderer; "
                           "the segment stays empty");
        co_return;
    }
    if (!SWERVE_EXPECT(spawner.Get() != nullptr,
                       "path: a segment needs its spawner; set PathController::spawner on the template")) {
        co_return;
    }
    const float minLength = 3.0f;
    // Bounds are in world units: a first spot 40 long along z lets cars stand 3 to 10 from their
    // spot. That one mesh sets the range for all spots.
    const float maxLength = 0.25f * spotMesh->WorldBounds().Size().z;
    engine::Vector3 spot{0.0f};

    for (int i = 0; i < carNumber; ++i) {
        engine::Random::InitState(engine::Random::TickCount());
        // Running out ends the whole filling, pickups included: 5 cars on 4 spots gives 4 cars and
        // no packs.
        if (!TakeRandomSpot(spot)) co_return;
        const float d = engine::Random::Range(minLength, maxLength);
        // An even chance of ahead or behind: a spot at z 100 with d 5 puts the car at 105 or 95.
        const engine::Vector3 direction = engine::Random::Value() <= 0.5f ? engine::Vector3{0.0f, 0.0f, 1.0f}
                                                                           : engine::Vector3{0.0f, 0.0f, -1.0f};
        // Looked up again after every wait: a spawner destroyed meanwhile places nothing.
        if (TrafficSpawner* traffic = spawner.Get()) traffic->CreateCar(spot + direction * d);
        co_await engine::NextFrame();
    }
    // Drawn the frame after the last car. With 3 cars placed in frames 0 to 2, a money pack comes
    // in frame 3 and a health pack in frame 4, or in frame 3 when the money pack is not drawn.
    if (engine::Random::Value() <= coinFrequency) {
        if (!TakeRandomSpot(spot)) co_return;
        if (TrafficSpawner* traffic = spawner.Get()) traffic->CreateMoneyPack(spot + engine::Vector3{0.0f, 1.0f, 0.0f});
        co_await engine::NextFrame();
    }
    if (engine::Random::Value() <= healthFrequency) {
        if (!TakeRandomSpot(spot)) co_return;
        if (TrafficSpawner* traffic = spawner.Get()) traffic->CreateHealthPack(spot + engine::Vector3{0.0f, 1.0f, 0.0f});
        co_await engine::NextFrame();
    }
    co_await engine::NextFrame();
}

void PathController::OnTriggerEnter(engine::Collider& other) {
    if (!other.Owner().CompareTag("Respawn")) return;
    engine::Log::Debug(Owner().Name());
    Owner().SetActive(false);
}
