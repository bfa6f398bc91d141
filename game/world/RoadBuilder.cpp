// The road builder of the game controller: segments laid end to end along +z at pathPos,
// ground pieces on both sides one and two frames later, lamps on alternating sides, and the
// environments that change every survivingTime points with a blend of the ground colour.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "game/flow/GameManager.h"
#include "game/world/ObjectPool.h"
#include "game/world/PathController.h"

void GameManager::CreateNextPath() {
    PathController* seg = GetPathControl();
    if (seg == nullptr) return;
    seg->Owner().SetActive(true);
    seg->GetTransform().SetPosition(pathPos);
    int carNumber = 0;
    float coin = 0.0f;
    float health = 0.0f;
    if (gameState != ::GameState::Prepare) {
        carNumber = engine::Random::RangeInclusive(minCarOnOnePath, maxCarOnOnePath);
        coin = coinFrequency;
        health = healthFrequency;
    }
    seg->CreateObjects(carNumber, coin, health);
    StartRoutine(CreateGrounds(pathPos));
    pathPos = seg->GetTransform().Position() + engine::Vector3{0.0f, 0.0f, pathZLength};
}

engine::Routine GameManager::CreateGrounds(engine::Vector3 pathPos) {
    co_await engine::NextFrame();
    engine::Ref<engine::SceneObject> left = GetLeftGround();
    if (engine::SceneObject* piece = left.Get()) {
        piece->GetTransform().SetPosition(pathPos + engine::Vector3{-pathXLength, 0.0f, 0.0f});
        piece->SetActive(true);
    }
    co_await engine::NextFrame();
    engine::SceneObject* right = GetRightGround();
    if (right != nullptr) {
        right->GetTransform().SetPosition(pathPos + engine::Vector3{pathXLength, 0.0f, 0.0f});
        right->SetActive(true);
    }
    lampTurn = -lampTurn;
    // The lamp stands one unit beyond its side's ground piece; without that piece (the scene
    // left its templates out) there is nothing to stand beside.
    engine::SceneObject* lamp = nullptr;
    if (lampTurn < 0) {
        engine::SceneObject* piece = left.Get();
        if (piece != nullptr && (lamp = GetLeftLamp()) != nullptr) {
            lamp->GetTransform().SetPosition(piece->GetTransform().Position() + engine::Vector3{-1.0f, 0.0f, 0.0f});
        }
    } else if (right != nullptr && (lamp = GetRightLamp()) != nullptr) {
        lamp->GetTransform().SetPosition(right->GetTransform().Position() + engine::Vector3{1.0f, 0.0f, 0.0f});
    }
    if (lamp != nullptr) lamp->SetActive(true);
}

// --- ground pieces and lamps ---------------------------------------------------------------

namespace {

using GroundPieces = std::vector<engine::Ref<engine::SceneObject>>;

// A ground piece of one side (listLeftGround or listRightGround) of the current environment:
// the pool rule, with the template picked at random (no reseeding) from that environment's
// templates of the side.
engine::SceneObject* TakeGroundPiece(std::vector<EnvironmentData>& pools, const std::vector<EnvironmentData>& templates,
                                     int environmentIndex, GroundPieces EnvironmentData::*side, std::string_view poolName) {
    const auto index = static_cast<std::size_t>(environmentIndex);
    if (index >= pools.size() || index >= templates.size()) {
        pool::ReportMissingTemplate(poolName);
        return nullptr;
    }
    GroundPieces& pieces = pools[index].*side;
    if (engine::SceneObject* free = pool::FindFree(pieces)) return free;
    const GroundPieces& sideTemplates = templates[index].*side;
    if (sideTemplates.empty()) {
        pool::ReportMissingTemplate(poolName);
        return nullptr;
    }
    const auto pick = static_cast<std::size_t>(engine::Random::Range(0, static_cast<std::int32_t>(sideTemplates.size())));
    return pool::TakeFree(pieces, sideTemplates[pick].Get(), poolName);
}

}  // namespace

engine::SceneObject* GameManager::GetLeftGround() {
    return TakeGroundPiece(listEnvironment, listEnvironmentPrefab, environmentIndex, &EnvironmentData::listLeftGround,
                           "left ground");
}

engine::SceneObject* GameManager::GetRightGround() {
    return TakeGroundPiece(listEnvironment, listEnvironmentPrefab, environmentIndex, &EnvironmentData::listRightGround,
                           "right ground");
}

engine::SceneObject* GameManager::GetLeftLamp() { return pool::TakeFree(listLeftLamp, leftLampPrefab.Get(), "left lamp"); }

engine::SceneObject* GameManager::GetRightLamp() {
    return pool::TakeFree(listRightLamp, rightLampPrefab.Get(), "right lamp");
}

// --- environments --------------------------------------------------------------------------

engine::Routine GameManager::ChangeEnvironmentIndex() {
    while (gameState == ::GameState::Playing) {
        const int s = CurrentScore();
        // A survivingTime below 1 has no multiples to wait for: the environment stays.
        if (survivingTime >= 1 && s != previousScore && s % survivingTime == 0) {
            previousScore = s;
            const int count = static_cast<int>(listEnvironmentPrefab.size());
            environmentIndex = environmentIndex + 1 >= count ? 0 : environmentIndex + 1;
            StartRoutine(ChangeGroundColor());
        }
        co_await engine::NextFrame();
    }
}

engine::Routine GameManager::ChangeGroundColor() {
    const auto index = static_cast<std::size_t>(environmentIndex);
    // Held for the blend's length: the scene may hand the controller another material meanwhile.
    const std::shared_ptr<engine::Material> material = groundMaterial;
    if (material == nullptr || index >= listEnvironmentPrefab.size()) co_return;
    float t = 0.0f;
    const engine::Color startColor = material->GetColor();
    const engine::Color endColor = listEnvironmentPrefab[index].groundColor;
    if (groundColorLerpTime <= 0.0f) {
        material->SetColor(endColor);  // a blend of no length is the end colour at once
        co_return;
    }
    while (t < groundColorLerpTime) {
        t += engine::Time::DeltaTime();
        // from + (to - from) * 1 can miss `to` by a rounding step; the last step is exactly the end.
        material->SetColor(t >= groundColorLerpTime ? endColor
                                                   : engine::Color::Lerp(startColor, endColor, t / groundColorLerpTime));
        co_await engine::NextFrame();
    }
}
