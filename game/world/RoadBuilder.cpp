// The road builder: the first road, segments laid end to end along +z at pathPos, ground
// pieces on both sides one and two frames later, lamps on alternating sides, and the
// environments that change every survivingTime points with a blend of the ground colour.

#include "game/world/RoadBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Expect.h"
#include "engine/core/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/services/ObjectPool.h"
#include "game/services/ScoreManager.h"
#include "game/services/ServicesManager.h"
#include "game/traffic/CarController.h"
#include "game/traffic/TrafficSpawner.h"
#include "game/world/PathController.h"
#include "game/world/PoolBounds.h"

namespace {

// The run's state as the game controller holds it; the state of a controller before its
// start step when there is none.
GameState RunState() {
    const GameManager* game = GameManager::Instance();
    return game != nullptr ? game->GameState() : GameState::GameOver;
}

int CurrentScore() {
    const VantryGames::ServicesManager* services = VantryGames::ServicesManager::Instance();
    const VantryGames::ScoreManager* score = services != nullptr ? services->ScoreManager() : nullptr;
    return score != nullptr ? score->Score() : 0;
}

}  // namespace

// --- the first road ------------------------------------------------------------------------

void RoadBuilder::LayFirstRoad() {
    // Measure the road from the rendered mesh of the first segment's first child.
    engine::SceneObject* first = firstPath.Get();
    const engine::MeshRenderer* roadMesh = nullptr;
    if (first != nullptr && first->GetTransform().ChildCount() > 0) {
        roadMesh = first->GetTransform().GetChild(0).Owner().GetComponent<engine::MeshRenderer>();
    }
    listEnvironment.clear();
    listEnvironment.resize(listEnvironmentPrefab.size());  // empty pools; their colour is never read
    if (roadMesh != nullptr) {
        const engine::Vector3 roadSize = roadMesh->WorldBounds().Size();
        pathZLength = roadSize.z;
        pathXLength = roadSize.x * kGroundBesideRoadInRoadWidths;
        pathPos = first->GetTransform().Position() + engine::Vector3{0.0f, 0.0f, pathZLength};
        if (PathController* firstSegment = first->GetComponent<PathController>()) listPathControl.emplace_back(firstSegment);
        FillPools();
        for (int i = 0; i < firstPathNumber; ++i) CreateNextPath();
    } else {
        // Every segment would land on the same spot: build no road rather than a broken one.
        engine::Log::Error("road: firstPath needs a first child with a MeshRenderer (the road mesh); no road is built");
    }
    StartRoutine(ChangeGroundColor());
}

void RoadBuilder::StartEnvironmentChanges() { StartRoutine(ChangeEnvironmentIndex()); }

// --- segments ------------------------------------------------------------------------------

PathController* RoadBuilder::GetPathControl() {
    return pool::TakeFree(listPathControl, pathPrefab.Get(), "road segment");
}

void RoadBuilder::CreateNextPath() {
    PathController* seg = GetPathControl();
    if (!SWERVE_EXPECT(seg != nullptr, "road: CreateNextPath needs pathPrefab, a segment template with a PathController")) {
        return;
    }
    seg->Owner().SetActive(true);
    seg->GetTransform().SetPosition(pathPos);
    TrafficSpawner::SegmentFilling filling;  // none while the title menu waits
    if (RunState() != GameState::Prepare) {
        const TrafficSpawner* traffic = seg->spawner.Get();
        if (SWERVE_EXPECT(traffic != nullptr,
                          "road: the segment template needs its spawner; set PathController::spawner in the scene builder")) {
            filling = traffic->DrawFilling();
        }
    }
    seg->CreateObjects(filling.carNumber, filling.coinFrequency, filling.healthFrequency);
    StartRoutine(CreateGrounds(pathPos));
    pathPos = seg->GetTransform().Position() + engine::Vector3{0.0f, 0.0f, pathZLength};
}

engine::Routine RoadBuilder::CreateGrounds(engine::Vector3 pathPos) {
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

// Each environment's pool of a side keeps its own peak.
std::string GroundPeakKey(std::string_view poolName, std::size_t environmentIndex) {
    return std::string(poolName) + " " + std::to_string(environmentIndex);
}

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
    return pool::TakeFree(pieces, sideTemplates[pick].Get(), poolName, GroundPeakKey(poolName, index));
}

void FillGroundPieces(std::vector<EnvironmentData>& pools, const std::vector<EnvironmentData>& templates,
                      GroundPieces EnvironmentData::*side, std::size_t size, std::string_view poolName) {
    for (std::size_t index = 0; index < pools.size() && index < templates.size(); ++index) {
        const GroundPieces& sideTemplates = templates[index].*side;
        if (sideTemplates.empty()) continue;
        pool::Fill(pools[index].*side, size, GroundPeakKey(poolName, index),
                   [&](std::size_t i) { return sideTemplates[i % sideTemplates.size()].Get(); });
    }
}

}  // namespace

PlayRules RoadBuilder::GatherPlayRules() const {
    PlayRules rules;
    rules.segmentsAhead = firstPathNumber;
    rules.segmentLengthUnits = pathZLength;
    const engine::SceneObject* segmentTemplate = pathPrefab.Get();
    const PathController* segment = segmentTemplate != nullptr ? segmentTemplate->GetComponent<PathController>() : nullptr;
    if (segment == nullptr) return rules;
    rules.spotsPerSegment = static_cast<int>(std::min<std::size_t>(segment->paths.size(), 1024));
    if (const TrafficSpawner* traffic = segment->spawner.Get()) {
        rules.mostCarsPerSegment = traffic->maxCarOnOnePath;
        rules.hasMoneyPacks = traffic->coinFrequency > 0.0f;
        rules.hasHealthPacks = traffic->healthFrequency > 0.0f;
        rules.carSpeedUnitsPerSecond = traffic->carSpeed;
        rules.carWaitDistanceUnits = traffic->minCarDistance;
        if (const engine::ParticleSystem* burst = traffic->moneyExplodeParticlePrefab.Get()) {
            rules.moneyBurstSeconds = burst->Main().StartLifetimeMultiplier();
        }
        // The lightest car flies longest.
        float lightest = 0.0f;
        for (const engine::Ref<engine::SceneObject>& car : traffic->carPrefabs) {
            const engine::Rigidbody* body = car ? car->GetComponent<engine::Rigidbody>() : nullptr;
            if (body != nullptr && (lightest == 0.0f || body->Mass() < lightest)) lightest = body->Mass();
        }
        rules.carMassKilograms = lightest;
        rules.impactPerPlayerSpeed = CarController::kImpactForcePerSpeed;
        rules.putAwayHeightUnits = CarController::kPutAwayHeight;
        rules.gravityUnitsPerSecondSquared = -engine::PhysicsWorld::Of(engine::Engine::Current()).Gravity().y;
    }
    if (const PlayerController* player = PlayerController::Instance()) {
        // Cars that outrun the car while its speed ramps up again after a revive are left to
        // the pool's peak.
        rules.slowestPlayerUnitsPerSecond = std::min(player->minMovingSpeed, player->maxMovingSpeed);
        rules.fastestPlayerUnitsPerSecond = std::max(player->minMovingSpeed, player->maxMovingSpeed);
        if (const engine::SceneObject* behind = recycler.Get()) {
            rules.recyclerBehindPlayerUnits =
                std::fabs(player->GetTransform().Position().z - behind->GetTransform().Position().z);
        }
    }
    return rules;
}

void RoadBuilder::FillPools() {
    const PoolBounds bounds = BoundPools(GatherPlayRules());
    pool::Fill(listPathControl, bounds.segments, "road segment", [&](std::size_t) { return pathPrefab.Get(); });
    // Segments kept from the scene before fill through the spawner of that scene, which is gone.
    const PathController* segmentTemplate = pathPrefab ? pathPrefab->GetComponent<PathController>() : nullptr;
    if (segmentTemplate != nullptr) {
        for (const engine::Ref<PathController>& segment : listPathControl) {
            if (PathController* each = segment.Get()) each->spawner = segmentTemplate->spawner;
        }
    }
    FillGroundPieces(listEnvironment, listEnvironmentPrefab, &EnvironmentData::listLeftGround, bounds.groundPiecesPerSide,
                     "left ground");
    FillGroundPieces(listEnvironment, listEnvironmentPrefab, &EnvironmentData::listRightGround, bounds.groundPiecesPerSide,
                     "right ground");
    pool::Fill(listLeftLamp, bounds.lampsPerSide, "left lamp", [&](std::size_t) { return leftLampPrefab.Get(); });
    pool::Fill(listRightLamp, bounds.lampsPerSide, "right lamp", [&](std::size_t) { return rightLampPrefab.Get(); });
    if (TrafficSpawner* traffic = segmentTemplate != nullptr ? segmentTemplate->spawner.Get() : nullptr) {
        traffic->FillPools(bounds.traffic);
    }
}

engine::SceneObject* RoadBuilder::GetLeftGround() {
    return TakeGroundPiece(listEnvironment, listEnvironmentPrefab, environmentIndex, &EnvironmentData::listLeftGround,
                           "left ground");
}

engine::SceneObject* RoadBuilder::GetRightGround() {
    return TakeGroundPiece(listEnvironment, listEnvironmentPrefab, environmentIndex, &EnvironmentData::listRightGround,
                           "right ground");
}

engine::SceneObject* RoadBuilder::GetLeftLamp() { return pool::TakeFree(listLeftLamp, leftLampPrefab.Get(), "left lamp"); }

engine::SceneObject* RoadBuilder::GetRightLamp() {
    return pool::TakeFree(listRightLamp, rightLampPrefab.Get(), "right lamp");
}

// --- environments --------------------------------------------------------------------------

engine::Routine RoadBuilder::ChangeEnvironmentIndex() {
    while (RunState() == GameState::Playing) {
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

engine::Routine RoadBuilder::ChangeGroundColor() {
    const auto index = static_cast<std::size_t>(environmentIndex);
    // Held for the blend's length: the scene may hand the controller another material meanwhile.
    const std::shared_ptr<engine::Material> material = groundMaterial;
    if (!SWERVE_EXPECT(material != nullptr, "road: the ground colour needs groundMaterial; set it in the scene builder") ||
        index >= listEnvironmentPrefab.size()) {
        co_return;
    }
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
